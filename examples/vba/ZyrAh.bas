Attribute VB_Name = "ZyrAh"
' Moist-air (psychrometric) properties from zyr_ah.dll for Office VBA.
'
' Import this module into a workbook (VBA editor: File > Import File) and
' save the workbook as .xlsm.  Use the DLL of Office's own bitness:
'   32-bit Office: x86\zyr_ah.dll (stdcall); 64-bit Office: x64\zyr_ah.dll.
' Windows must find it: write its full path into the Lib clauses below (Edit >
' Replace "zyr_ah.dll", with the quotes, by "C:\your\folder\zyr_ah.dll"), or
' put its folder on the PATH, or put it beside the workbook and call
' ChDir ThisWorkbook.Path before the first call (see ZyrAhExample).
'
' Units: temperatures degC, hr a fraction (1 = saturation), om kg/kg dry air,
' v m3/kg dry air, h kJ/kg dry air, pressures Pa.
' Calculators fill the seven variables ts_, th_, tr_, hr_, om_, v_, h_ (passed
' ByRef) and return -1, VBA's True, or 0 (False) when the pair gives no
' state: only zyr_tsv and zyr_tsh can fail.  Pass seven distinct variables.
' Worksheet functions (ZyrState, ZyrPsat, ZyrTsat, ZyrHumspe, ZyrEnthalp) are
' at the end.
Option Explicit

#If VBA7 Then
Public Declare PtrSafe Function zyr_tshr Lib "zyr_ah.dll" (ByVal ts As Double, ByVal hr As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare PtrSafe Function zyr_tstr Lib "zyr_ah.dll" (ByVal ts As Double, ByVal tr As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare PtrSafe Function zyr_tsth Lib "zyr_ah.dll" (ByVal ts As Double, ByVal th As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare PtrSafe Function zyr_tsom Lib "zyr_ah.dll" (ByVal ts As Double, ByVal om As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare PtrSafe Function zyr_tsh Lib "zyr_ah.dll" (ByVal ts As Double, ByVal h As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare PtrSafe Function zyr_hrom Lib "zyr_ah.dll" (ByVal hr As Double, ByVal om As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare PtrSafe Function zyr_hrh Lib "zyr_ah.dll" (ByVal hr As Double, ByVal h As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare PtrSafe Function zyr_hrtr Lib "zyr_ah.dll" (ByVal hr As Double, ByVal tr As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare PtrSafe Function zyr_hrth Lib "zyr_ah.dll" (ByVal hr As Double, ByVal th As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare PtrSafe Function zyr_omh Lib "zyr_ah.dll" (ByVal om As Double, ByVal h As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare PtrSafe Function zyr_omth Lib "zyr_ah.dll" (ByVal om As Double, ByVal th As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare PtrSafe Function zyr_htr Lib "zyr_ah.dll" (ByVal h As Double, ByVal tr As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare PtrSafe Function zyr_hth Lib "zyr_ah.dll" (ByVal h As Double, ByVal th As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare PtrSafe Function zyr_trth Lib "zyr_ah.dll" (ByVal tr As Double, ByVal th As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare PtrSafe Function zyr_tsv Lib "zyr_ah.dll" (ByVal ts As Double, ByVal v As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare PtrSafe Function zyr_psat Lib "zyr_ah.dll" (ByVal t As Double) As Double
Public Declare PtrSafe Function zyr_tsat Lib "zyr_ah.dll" (ByVal pv As Double) As Double
Public Declare PtrSafe Function zyr_humspe Lib "zyr_ah.dll" (ByVal pv As Double, ByVal p As Double) As Double
Public Declare PtrSafe Function zyr_enthalp Lib "zyr_ah.dll" (ByVal ts As Double, ByVal om As Double) As Double
#Else
Public Declare Function zyr_tshr Lib "zyr_ah.dll" (ByVal ts As Double, ByVal hr As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare Function zyr_tstr Lib "zyr_ah.dll" (ByVal ts As Double, ByVal tr As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare Function zyr_tsth Lib "zyr_ah.dll" (ByVal ts As Double, ByVal th As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare Function zyr_tsom Lib "zyr_ah.dll" (ByVal ts As Double, ByVal om As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare Function zyr_tsh Lib "zyr_ah.dll" (ByVal ts As Double, ByVal h As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare Function zyr_hrom Lib "zyr_ah.dll" (ByVal hr As Double, ByVal om As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare Function zyr_hrh Lib "zyr_ah.dll" (ByVal hr As Double, ByVal h As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare Function zyr_hrtr Lib "zyr_ah.dll" (ByVal hr As Double, ByVal tr As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare Function zyr_hrth Lib "zyr_ah.dll" (ByVal hr As Double, ByVal th As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare Function zyr_omh Lib "zyr_ah.dll" (ByVal om As Double, ByVal h As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare Function zyr_omth Lib "zyr_ah.dll" (ByVal om As Double, ByVal th As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare Function zyr_htr Lib "zyr_ah.dll" (ByVal h As Double, ByVal tr As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare Function zyr_hth Lib "zyr_ah.dll" (ByVal h As Double, ByVal th As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare Function zyr_trth Lib "zyr_ah.dll" (ByVal tr As Double, ByVal th As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare Function zyr_tsv Lib "zyr_ah.dll" (ByVal ts As Double, ByVal v As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare Function zyr_psat Lib "zyr_ah.dll" (ByVal t As Double) As Double
Public Declare Function zyr_tsat Lib "zyr_ah.dll" (ByVal pv As Double) As Double
Public Declare Function zyr_humspe Lib "zyr_ah.dll" (ByVal pv As Double, ByVal p As Double) As Double
Public Declare Function zyr_enthalp Lib "zyr_ah.dll" (ByVal ts As Double, ByVal om As Double) As Double
#End If

Public Const ZYR_P_STANDARD As Double = 101325#

' For the worksheet functions (VBA puts all declarations before the first
' procedure): their error values, and a double seen as two Longs.
Private Const ZYR_ERR_VALUE As Long = 2015   ' xlErrValue, #VALUE!
Private Const ZYR_ERR_NUM As Long = 2036     ' xlErrNum, #NUM!
Private Type ZyrDouble
    d As Double
End Type
Private Type ZyrWords
    lo As Long
    hi As Long
End Type

' Worked example: 20 degC dry bulb at 50 % relative humidity, sea level.
' Prints to the Immediate window (Ctrl+G):
'   ts 20  th 13.7623  tr 9.26817  hr 0.5  om 0.00726123  v 0.839687  h 38.5387
Public Sub ZyrAhExample()
    Dim ts As Double, th As Double, tr As Double, hr As Double
    Dim om As Double, v As Double, h As Double
    ChDir ThisWorkbook.Path   ' finds zyr_ah.dll beside the workbook
    If zyr_tshr(20#, 0.5, ZYR_P_STANDARD, ts, th, tr, hr, om, v, h) Then
        Debug.Print "ts "; ts; " th "; th; " tr "; tr; " hr "; hr; " om "; om; " v "; v; " h "; h
    End If
    ' 0.8 m3/kg is too dense for air at 20 degC: False, and only ts and v written.
    If Not zyr_tsv(20#, 0.8, ZYR_P_STANDARD, ts, th, tr, hr, om, v, h) Then
        Debug.Print "tsv(20, 0.8): no such state"
    End If
End Sub

' ---------------------------------------------------------------------------
' Worksheet functions, for example with dry bulb in A2 and relative humidity
' in B2:
'   =ZyrState("tshr", A2, B2, "th")         wet-bulb temperature, degC
'   =ZyrState("hrh", 0.5, 50, "ts", 90000)  at 90000 Pa instead of 101325
'   =ZyrPsat(A2)  =ZyrTsat(A2)  =ZyrHumspe(A2, B2)  =ZyrEnthalp(A2, B2)
' ZyrState(pair, a, b, symbol [, p]): pair names the calculator, that is the
' two given properties in the order of a and b (tshr tstr tsth tsom tsh tsv
' hrom hrh hrtr hrth omh omth htr hth trth); symbol the property returned
' (ts th tr hr om v h); p the total pressure, 101325 Pa unless given.
' A bad argument gives #VALUE!: an unknown pair or symbol, or a value that is
' not a number (text, an empty cell, several cells); an error in an argument
' comes back as it is.  A state that cannot be completed gives #NUM!: a pair
' without a state (zyr_tsv, zyr_tsh return False), or an infinite or NaN
' result, which a cell cannot hold.  If the DLL cannot be loaded the cell
' says why.

Public Function ZyrState(ByVal pair As String, ByVal a As Variant, ByVal b As Variant, _
                         ByVal symbol As String, Optional ByVal p As Variant = ZYR_P_STANDARD) As Variant
    Dim x() As Double, s(0 To 6) As Double, i As Long, ok As Long, bad As Variant, symbols As Variant
    symbols = Array("ts", "th", "tr", "hr", "om", "v", "h")
    For i = 0 To 6
        If LCase$(symbol) = symbols(i) Then Exit For
    Next i
    If i > 6 Then ZyrState = CVErr(ZYR_ERR_VALUE): Exit Function
    If Not ZyrNumbers(x, bad, a, b, p) Then ZyrState = bad: Exit Function
    On Error GoTo Failed
    Select Case LCase$(pair)
    Case "tshr": ok = zyr_tshr(x(0), x(1), x(2), s(0), s(1), s(2), s(3), s(4), s(5), s(6))
    Case "tstr": ok = zyr_tstr(x(0), x(1), x(2), s(0), s(1), s(2), s(3), s(4), s(5), s(6))
    Case "tsth": ok = zyr_tsth(x(0), x(1), x(2), s(0), s(1), s(2), s(3), s(4), s(5), s(6))
    Case "tsom": ok = zyr_tsom(x(0), x(1), x(2), s(0), s(1), s(2), s(3), s(4), s(5), s(6))
    Case "tsh": ok = zyr_tsh(x(0), x(1), x(2), s(0), s(1), s(2), s(3), s(4), s(5), s(6))
    Case "tsv": ok = zyr_tsv(x(0), x(1), x(2), s(0), s(1), s(2), s(3), s(4), s(5), s(6))
    Case "hrom": ok = zyr_hrom(x(0), x(1), x(2), s(0), s(1), s(2), s(3), s(4), s(5), s(6))
    Case "hrh": ok = zyr_hrh(x(0), x(1), x(2), s(0), s(1), s(2), s(3), s(4), s(5), s(6))
    Case "hrtr": ok = zyr_hrtr(x(0), x(1), x(2), s(0), s(1), s(2), s(3), s(4), s(5), s(6))
    Case "hrth": ok = zyr_hrth(x(0), x(1), x(2), s(0), s(1), s(2), s(3), s(4), s(5), s(6))
    Case "omh": ok = zyr_omh(x(0), x(1), x(2), s(0), s(1), s(2), s(3), s(4), s(5), s(6))
    Case "omth": ok = zyr_omth(x(0), x(1), x(2), s(0), s(1), s(2), s(3), s(4), s(5), s(6))
    Case "htr": ok = zyr_htr(x(0), x(1), x(2), s(0), s(1), s(2), s(3), s(4), s(5), s(6))
    Case "hth": ok = zyr_hth(x(0), x(1), x(2), s(0), s(1), s(2), s(3), s(4), s(5), s(6))
    Case "trth": ok = zyr_trth(x(0), x(1), x(2), s(0), s(1), s(2), s(3), s(4), s(5), s(6))
    Case Else: ZyrState = CVErr(ZYR_ERR_VALUE): Exit Function
    End Select
    If ok Then ZyrState = ZyrFinite(s(i)) Else ZyrState = CVErr(ZYR_ERR_NUM)
    Exit Function
Failed:
    ZyrState = ZyrFailure(Err.Number, Err.Description)
End Function

Public Function ZyrPsat(ByVal t As Variant) As Variant
    ZyrPsat = ZyrProperty("psat", t, 0#)
End Function

Public Function ZyrTsat(ByVal pv As Variant) As Variant
    ZyrTsat = ZyrProperty("tsat", pv, 0#)
End Function

Public Function ZyrHumspe(ByVal pv As Variant, Optional ByVal p As Variant = ZYR_P_STANDARD) As Variant
    ZyrHumspe = ZyrProperty("humspe", pv, p)
End Function

Public Function ZyrEnthalp(ByVal ts As Variant, ByVal om As Variant) As Variant
    ZyrEnthalp = ZyrProperty("enthalp", ts, om)
End Function

Private Function ZyrProperty(ByVal fn As String, ByVal a As Variant, ByVal b As Variant) As Variant
    Dim x() As Double, bad As Variant
    If Not ZyrNumbers(x, bad, a, b) Then ZyrProperty = bad: Exit Function
    On Error GoTo Failed
    Select Case fn
    Case "psat": ZyrProperty = ZyrFinite(zyr_psat(x(0)))
    Case "tsat": ZyrProperty = ZyrFinite(zyr_tsat(x(0)))
    Case "humspe": ZyrProperty = ZyrFinite(zyr_humspe(x(0), x(1)))
    Case "enthalp": ZyrProperty = ZyrFinite(zyr_enthalp(x(0), x(1)))
    End Select
    Exit Function
Failed:
    ZyrProperty = ZyrFailure(Err.Number, Err.Description)
End Function

' The worksheet arguments as numbers in x(0), x(1), ...; False, with what
' the cell should show in bad, when one is not a single number.
Private Function ZyrNumbers(ByRef x() As Double, ByRef bad As Variant, ParamArray args() As Variant) As Boolean
    Dim i As Long, v As Variant
    ReDim x(0 To UBound(args))
    For i = 0 To UBound(args)
        If IsObject(args(i)) Then v = args(i).Value Else v = args(i)   ' a cell
        Select Case VarType(v)
        Case vbDouble, vbSingle, vbLong, vbInteger, vbByte, vbCurrency, vbDecimal
            x(i) = CDbl(v)
        Case vbError
            bad = v: Exit Function
        Case Else   ' empty, text, logical, date, several cells
            bad = CVErr(ZYR_ERR_VALUE): Exit Function
        End Select
    Next i
    ZyrNumbers = True
End Function

' x, or #NUM! for an infinity or a NaN.  Decided on the exponent bits, with
' no floating-point comparison of a NaN.
Private Function ZyrFinite(ByVal x As Double) As Variant
    Dim dbl As ZyrDouble, w As ZyrWords
    dbl.d = x
    LSet w = dbl
    If (w.hi And &H7FF00000) = &H7FF00000 Then ZyrFinite = CVErr(ZYR_ERR_NUM) Else ZyrFinite = x
End Function

' A call that raised an error: the DLL not found or of the other bitness (the
' cell says so), or an arithmetic error in VBA (#NUM!).
Private Function ZyrFailure(ByVal code As Long, ByVal message As String) As Variant
    Select Case code
    Case 48, 53, 453   ' error in loading DLL, file not found, no entry point
        ZyrFailure = "zyr_ah.dll: " & message
    Case Else
        ZyrFailure = CVErr(ZYR_ERR_NUM)
    End Select
End Function
