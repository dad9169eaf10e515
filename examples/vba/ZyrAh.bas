Attribute VB_Name = "ZyrAh"
' Moist-air (psychrometric) properties from zyr_ah.dll for Office VBA.
'
' Import this module into a workbook (VBA editor: File > Import File).
' Windows must find zyr_ah.dll: put it on the PATH, or beside the workbook
' and call ChDir ThisWorkbook.Path before the first call (see ZyrAhExample),
' or write its full path into the Lib clauses below.
'   32-bit Office: the 32-bit (stdcall) zyr_ah.dll.
'   64-bit Office: the 64-bit build of zyr_ah.dll; VBA7 declares need PtrSafe.
'
' Units: temperatures degC, hr a fraction (1 = saturation), om kg/kg dry air,
' v m3/kg dry air, h kJ/kg dry air, pressures Pa.
' Calculators fill the seven variables ts_, th_, tr_, hr_, om_, v_, h_ (passed
' ByRef) and return -1, VBA's True, or 0 (False) when the pair gives no
' state: only zyr_tsv and zyr_tsh can fail.  Pass seven distinct variables.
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

' Worksheet function: one property of the state from dry bulb and enthalpy,
' e.g. =ZyrTsH(A2, B2, "hr") or =ZyrTsH(A2, B2, "th", 90000).
' A pair without a state (zyr_tsh returns False) gives #NUM!, an unknown
' symbol #VALUE!.
Public Function ZyrTsH(ByVal ts As Double, ByVal h As Double, ByVal symbol As String, _
                       Optional ByVal p As Double = ZYR_P_STANDARD) As Variant
    Dim s(0 To 6) As Double, symbols As Variant, i As Long
    symbols = Array("ts", "th", "tr", "hr", "om", "v", "h")
    For i = 0 To 6
        If LCase$(symbol) = symbols(i) Then Exit For
    Next i
    If i > 6 Then
        ZyrTsH = CVErr(xlErrValue)
    ElseIf zyr_tsh(ts, h, p, s(0), s(1), s(2), s(3), s(4), s(5), s(6)) Then
        ZyrTsH = s(i)
    Else
        ZyrTsH = CVErr(xlErrNum)
    End If
End Function
