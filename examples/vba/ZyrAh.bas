Attribute VB_Name = "ZyrAh"
' Moist-air (psychrometric) properties for Excel and Office VBA, from
' zyr_ah.dll (the library) and zyr_ah_app.dll (checked states, units, the
' reasons in words: what the zyr-ah tool gives).
'
' Import this module into a workbook (VBA editor: File > Import File) and
' save the workbook as .xlsm.  The module finds the DLLs itself: put the
' bundle's x86\ and x64\ folders beside the workbook (it takes the one of
' Office's bitness), or write their folder into ZYR_AH_FOLDER below, or name
' a cell ZyrAhFolder and type the folder into it.  Nothing else to edit.
'
' Units: temperatures degC, hr a fraction (1 = saturation), om kg/kg dry air,
' v m3/kg dry air, h kJ/kg dry air, pressures Pa; with units "IP": degF,
' lb/lb, ft3/lb, Btu/lb from dry air at 0 degF, psia.
' Calculators fill the seven variables ts_, th_, tr_, hr_, om_, v_, h_ (passed
' ByRef) and return -1, VBA's True, or 0 (False) when the pair gives no
' state: only zyr_tsv and zyr_tsh can fail.  Pass seven distinct variables.
' They give the library's numbers unchecked; the worksheet functions at the
' end check every state as the zyr-ah tool does.
Option Explicit

' The folder of the DLLs, if not beside the workbook: either a folder with
' x86\ and x64\ in it (as the bundle) or the folder of the DLLs themselves.
Public Const ZYR_AH_FOLDER As String = ""

' The C structs of zyr_ah_app.dll (app/zyr_app.h), field for field: the same
' layout under VBA's 4-byte (32-bit) and 8-byte (64-bit) packing.
Private Type ZyrOptions
    units As Long       ' of the inputs: 0 SI, 1 IP (+2 grains, +4 inHg)
    values As Long      ' of the values given back: the same flags
    policy As Long      ' 0: the tool's checks
    altitude As Long    ' nonzero: p is an altitude
    more As Long        ' nonzero: values 7 to 11 too
    reserved As Long
End Type
Private Type ZyrFinding
    code As Long
    quantity As Long
    other As Long
    source As Long
    stream As Long
    detail As Long
    value(0 To 3) As Double
End Type
Private Type ZyrVerdict
    kind As Long
    count As Long
    total As Long
    pair As Long
    finding(0 To 15) As ZyrFinding
End Type
' A double seen as two Longs.
Private Type ZyrDouble
    d As Double
End Type
Private Type ZyrWords
    lo As Long
    hi As Long
End Type

#If VBA7 Then
Public Declare PtrSafe Function zyr_tshr Lib "zyr_ah.dll" Alias "zyr_tshr" (ByVal ts As Double, ByVal hr As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare PtrSafe Function zyr_tstr Lib "zyr_ah.dll" Alias "zyr_tstr" (ByVal ts As Double, ByVal tr As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare PtrSafe Function zyr_tsth Lib "zyr_ah.dll" Alias "zyr_tsth" (ByVal ts As Double, ByVal th As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare PtrSafe Function zyr_tsom Lib "zyr_ah.dll" Alias "zyr_tsom" (ByVal ts As Double, ByVal om As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare PtrSafe Function zyr_tsh Lib "zyr_ah.dll" Alias "zyr_tsh" (ByVal ts As Double, ByVal h As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare PtrSafe Function zyr_hrom Lib "zyr_ah.dll" Alias "zyr_hrom" (ByVal hr As Double, ByVal om As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare PtrSafe Function zyr_hrh Lib "zyr_ah.dll" Alias "zyr_hrh" (ByVal hr As Double, ByVal h As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare PtrSafe Function zyr_hrtr Lib "zyr_ah.dll" Alias "zyr_hrtr" (ByVal hr As Double, ByVal tr As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare PtrSafe Function zyr_hrth Lib "zyr_ah.dll" Alias "zyr_hrth" (ByVal hr As Double, ByVal th As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare PtrSafe Function zyr_omh Lib "zyr_ah.dll" Alias "zyr_omh" (ByVal om As Double, ByVal h As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare PtrSafe Function zyr_omth Lib "zyr_ah.dll" Alias "zyr_omth" (ByVal om As Double, ByVal th As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare PtrSafe Function zyr_htr Lib "zyr_ah.dll" Alias "zyr_htr" (ByVal h As Double, ByVal tr As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare PtrSafe Function zyr_hth Lib "zyr_ah.dll" Alias "zyr_hth" (ByVal h As Double, ByVal th As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare PtrSafe Function zyr_trth Lib "zyr_ah.dll" Alias "zyr_trth" (ByVal tr As Double, ByVal th As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare PtrSafe Function zyr_tsv Lib "zyr_ah.dll" Alias "zyr_tsv" (ByVal ts As Double, ByVal v As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare PtrSafe Function zyr_psat Lib "zyr_ah.dll" Alias "zyr_psat" (ByVal t As Double) As Double
Public Declare PtrSafe Function zyr_tsat Lib "zyr_ah.dll" Alias "zyr_tsat" (ByVal pv As Double) As Double
Public Declare PtrSafe Function zyr_humspe Lib "zyr_ah.dll" Alias "zyr_humspe" (ByVal pv As Double, ByVal p As Double) As Double
Public Declare PtrSafe Function zyr_enthalp Lib "zyr_ah.dll" Alias "zyr_enthalp" (ByVal ts As Double, ByVal om As Double) As Double
Private Declare PtrSafe Function zyr_app_state Lib "zyr_ah_app.dll" Alias "zyr_app_state" (ByVal pair As Long, _
    ByVal a As Double, ByVal b As Double, ByVal p As Double, options As ZyrOptions, values As Double, _
    verdict As ZyrVerdict) As Long
Private Declare PtrSafe Function zyr_app_mix Lib "zyr_ah_app.dll" Alias "zyr_app_mix" (ByVal pair1 As Long, _
    ByVal a1 As Double, ByVal b1 As Double, ByVal flow1 As Double, ByVal pair2 As Long, ByVal a2 As Double, _
    ByVal b2 As Double, ByVal flow2 As Double, ByVal p As Double, options As ZyrOptions, values As Double, _
    verdict As ZyrVerdict) As Long
Private Declare PtrSafe Function zyr_app_word Lib "zyr_ah_app.dll" Alias "zyr_app_word" (verdict As ZyrVerdict, _
    ByVal finding As Long, ByVal units As Long, text As Byte, ByVal size As Long) As Long
Private Declare PtrSafe Function zyr_app_kind_name Lib "zyr_ah_app.dll" Alias "zyr_app_kind_name" (ByVal kind As Long, _
    text As Byte, ByVal size As Long) As Long
Private Declare PtrSafe Function zyr_app_pair_find Lib "zyr_ah_app.dll" Alias "zyr_app_pair_find" (name As Byte, _
    ByVal size As Long) As Long
Private Declare PtrSafe Function zyr_app_convert Lib "zyr_ah_app.dll" Alias "zyr_app_convert" (ByVal quantity As Long, _
    ByVal x As Double, ByVal from_units As Long, ByVal to_units As Long) As Double
Private Declare PtrSafe Function zyr_app_standard_pressure Lib "zyr_ah_app.dll" Alias "zyr_app_standard_pressure" ( _
    ByVal altitude As Double, ByVal units As Long) As Double
Private Declare PtrSafe Function ZyrLoadLibraryEx Lib "kernel32" Alias "LoadLibraryExW" (ByVal path As LongPtr, _
    ByVal file As LongPtr, ByVal flags As Long) As LongPtr
Private Declare PtrSafe Function ZyrMultiByteToWideChar Lib "kernel32" Alias "MultiByteToWideChar" ( _
    ByVal codePage As Long, ByVal flags As Long, bytes As Byte, ByVal count As Long, ByVal text As LongPtr, _
    ByVal size As Long) As Long
#Else
Public Declare Function zyr_tshr Lib "zyr_ah.dll" Alias "zyr_tshr" (ByVal ts As Double, ByVal hr As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare Function zyr_tstr Lib "zyr_ah.dll" Alias "zyr_tstr" (ByVal ts As Double, ByVal tr As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare Function zyr_tsth Lib "zyr_ah.dll" Alias "zyr_tsth" (ByVal ts As Double, ByVal th As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare Function zyr_tsom Lib "zyr_ah.dll" Alias "zyr_tsom" (ByVal ts As Double, ByVal om As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare Function zyr_tsh Lib "zyr_ah.dll" Alias "zyr_tsh" (ByVal ts As Double, ByVal h As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare Function zyr_hrom Lib "zyr_ah.dll" Alias "zyr_hrom" (ByVal hr As Double, ByVal om As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare Function zyr_hrh Lib "zyr_ah.dll" Alias "zyr_hrh" (ByVal hr As Double, ByVal h As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare Function zyr_hrtr Lib "zyr_ah.dll" Alias "zyr_hrtr" (ByVal hr As Double, ByVal tr As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare Function zyr_hrth Lib "zyr_ah.dll" Alias "zyr_hrth" (ByVal hr As Double, ByVal th As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare Function zyr_omh Lib "zyr_ah.dll" Alias "zyr_omh" (ByVal om As Double, ByVal h As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare Function zyr_omth Lib "zyr_ah.dll" Alias "zyr_omth" (ByVal om As Double, ByVal th As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare Function zyr_htr Lib "zyr_ah.dll" Alias "zyr_htr" (ByVal h As Double, ByVal tr As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare Function zyr_hth Lib "zyr_ah.dll" Alias "zyr_hth" (ByVal h As Double, ByVal th As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare Function zyr_trth Lib "zyr_ah.dll" Alias "zyr_trth" (ByVal tr As Double, ByVal th As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare Function zyr_tsv Lib "zyr_ah.dll" Alias "zyr_tsv" (ByVal ts As Double, ByVal v As Double, ByVal p As Double, _
    ts_ As Double, th_ As Double, tr_ As Double, hr_ As Double, om_ As Double, v_ As Double, h_ As Double) As Long
Public Declare Function zyr_psat Lib "zyr_ah.dll" Alias "zyr_psat" (ByVal t As Double) As Double
Public Declare Function zyr_tsat Lib "zyr_ah.dll" Alias "zyr_tsat" (ByVal pv As Double) As Double
Public Declare Function zyr_humspe Lib "zyr_ah.dll" Alias "zyr_humspe" (ByVal pv As Double, ByVal p As Double) As Double
Public Declare Function zyr_enthalp Lib "zyr_ah.dll" Alias "zyr_enthalp" (ByVal ts As Double, ByVal om As Double) As Double
Private Declare Function zyr_app_state Lib "zyr_ah_app.dll" Alias "zyr_app_state" (ByVal pair As Long, _
    ByVal a As Double, ByVal b As Double, ByVal p As Double, options As ZyrOptions, values As Double, _
    verdict As ZyrVerdict) As Long
Private Declare Function zyr_app_mix Lib "zyr_ah_app.dll" Alias "zyr_app_mix" (ByVal pair1 As Long, _
    ByVal a1 As Double, ByVal b1 As Double, ByVal flow1 As Double, ByVal pair2 As Long, ByVal a2 As Double, _
    ByVal b2 As Double, ByVal flow2 As Double, ByVal p As Double, options As ZyrOptions, values As Double, _
    verdict As ZyrVerdict) As Long
Private Declare Function zyr_app_word Lib "zyr_ah_app.dll" Alias "zyr_app_word" (verdict As ZyrVerdict, _
    ByVal finding As Long, ByVal units As Long, text As Byte, ByVal size As Long) As Long
Private Declare Function zyr_app_kind_name Lib "zyr_ah_app.dll" Alias "zyr_app_kind_name" (ByVal kind As Long, _
    text As Byte, ByVal size As Long) As Long
Private Declare Function zyr_app_pair_find Lib "zyr_ah_app.dll" Alias "zyr_app_pair_find" (name As Byte, _
    ByVal size As Long) As Long
Private Declare Function zyr_app_convert Lib "zyr_ah_app.dll" Alias "zyr_app_convert" (ByVal quantity As Long, _
    ByVal x As Double, ByVal from_units As Long, ByVal to_units As Long) As Double
Private Declare Function zyr_app_standard_pressure Lib "zyr_ah_app.dll" Alias "zyr_app_standard_pressure" ( _
    ByVal altitude As Double, ByVal units As Long) As Double
Private Declare Function ZyrLoadLibraryEx Lib "kernel32" Alias "LoadLibraryExW" (ByVal path As Long, _
    ByVal file As Long, ByVal flags As Long) As Long
Private Declare Function ZyrMultiByteToWideChar Lib "kernel32" Alias "MultiByteToWideChar" ( _
    ByVal codePage As Long, ByVal flags As Long, bytes As Byte, ByVal count As Long, ByVal text As Long, _
    ByVal size As Long) As Long
#End If

Public Const ZYR_P_STANDARD As Double = 101325#

' For the worksheet functions (VBA puts all declarations before the first
' procedure): their error values, the values of a state in the DLL's order
' and the quantities the property functions convert.
Private Const ZYR_ERR_VALUE As Long = 2015   ' xlErrValue, #VALUE!
Private Const ZYR_ERR_NUM As Long = 2036     ' xlErrNum, #NUM!
Private Const ZYR_VALUES As Long = 12
Private Const ZYR_Q_TS As Long = 0, ZYR_Q_OM As Long = 4, ZYR_Q_H As Long = 6, ZYR_Q_P As Long = 7, ZYR_Q_PV As Long = 8
Private Const ZYR_LOAD_WITH_ALTERED_SEARCH_PATH As Long = 8
Private zyrLoaded As Boolean

' Worked example: 20 degC dry bulb at 50 % relative humidity, sea level.
' Prints to the Immediate window (Ctrl+G):
'   ts 20  th 13.7623  tr 9.26817  hr 0.5  om 0.00726123  v 0.839687  h 38.5387
Public Sub ZyrAhExample()
    Dim ts As Double, th As Double, tr As Double, hr As Double
    Dim om As Double, v As Double, h As Double, problem As String
    problem = ZyrAhLoad()
    If problem <> "" Then Debug.Print problem: Exit Sub
    If zyr_tshr(20#, 0.5, ZYR_P_STANDARD, ts, th, tr, hr, om, v, h) Then
        Debug.Print "ts "; ts; " th "; th; " tr "; tr; " hr "; hr; " om "; om; " v "; v; " h "; h
    End If
    ' 0.8 m3/kg is too dense for air at 20 degC: False, and only ts and v written.
    If Not zyr_tsv(20#, 0.8, ZYR_P_STANDARD, ts, th, tr, hr, om, v, h) Then
        Debug.Print "tsv(20, 0.8): no such state"
    End If
End Sub

' ---------------------------------------------------------------------------
' Loading: both DLLs of Office's bitness, once, by their full paths, so that
' the Declares above (which name them bare) bind to them.  Tried in order:
' the workbook's folder and its x86\ or x64\, ZYR_AH_FOLDER, the cell named
' ZyrAhFolder, then Windows' own search (the PATH).  "" when loaded, else
' what went wrong, which the worksheet functions show in their cells.
Public Function ZyrAhLoad() As String
    Dim folders As New Collection, folder As Variant, bits As String, tried As String, there As String
    If zyrLoaded Then Exit Function
#If Win64 Then
    bits = "x64"
#Else
    bits = "x86"
#End If
    there = ThisWorkbook.Path
    If LCase$(Left$(there, 4)) = "http" Then
        tried = "the workbook is on OneDrive or SharePoint (" & there & "), where Windows cannot load a DLL: " & _
                "copy the bundle's x86 and x64 folders to a local folder and type it into a cell named " & _
                "ZyrAhFolder (or into ZYR_AH_FOLDER); "
    ElseIf there <> "" Then
        folders.Add there & "\" & bits
        folders.Add there
    End If
    If ZYR_AH_FOLDER <> "" Then folders.Add ZYR_AH_FOLDER & "\" & bits: folders.Add ZYR_AH_FOLDER
    there = ZyrNamedFolder()
    If there <> "" Then folders.Add there & "\" & bits: folders.Add there
    For Each folder In folders
        If Dir$(folder & "\zyr_ah_app.dll") <> "" And Dir$(folder & "\zyr_ah.dll") <> "" Then
            ZyrAhLoad = ZyrLoadFrom(folder & "\", bits)
            Exit Function
        End If
    Next folder
    ' Windows' own search: the DLLs on the PATH.
    If ZyrLoadFrom("", bits) = "" Then Exit Function
    For Each folder In folders
        tried = tried & folder & "; "
    Next folder
    ZyrAhLoad = "zyr_ah: zyr_ah_app.dll and zyr_ah.dll (" & bits & ") not found: looked in " & tried & "and the PATH"
End Function

' Loads zyr_ah.dll and then zyr_ah_app.dll (which imports it) from folder,
' or by Windows' search when folder is "".
Private Function ZyrLoadFrom(ByVal folder As String, ByVal bits As String) As String
    Dim name As Variant, lib As String, flags As Long
    If folder <> "" Then flags = ZYR_LOAD_WITH_ALTERED_SEARCH_PATH
    For Each name In Array("zyr_ah.dll", "zyr_ah_app.dll")
        lib = folder & name
        If ZyrLoadLibraryEx(StrPtr(lib), 0, flags) = 0 Then
            If Err.LastDllError = 193 Then   ' ERROR_BAD_EXE_FORMAT
                ZyrLoadFrom = "zyr_ah: " & lib & " is not a " & bits & " DLL: Office here needs the one in " & bits & "\"
            Else
                ZyrLoadFrom = "zyr_ah: " & lib & " does not load (Windows error " & Err.LastDllError & ")"
            End If
            Exit Function
        End If
    Next name
    zyrLoaded = True
End Function

Private Function ZyrNamedFolder() As String
    On Error Resume Next
    ZyrNamedFolder = CStr(ThisWorkbook.Names("ZyrAhFolder").RefersToRange.Value)
End Function

' ---------------------------------------------------------------------------
' Worksheet functions, for example with dry bulb in A2 and relative humidity
' in B2:
'   =ZyrState("tshr", A2, B2, "th")            wet-bulb temperature, degC
'   =ZyrState("tshr", A2, B2)                  the whole state, spilled as a row
'   =ZyrState("tshr", A2:A9, B2:B9, "th")      a column, one per row of A and B
'   =ZyrState("hrh", 0.5, 50, "ts", 90000)     at 90000 Pa instead of 101325
'   =ZyrState("tshr", 68, 0.5, "h", , "IP")    I-P: degF in, Btu/lb out
'   =ZyrWhy("tshr", A2, B2)                    why a state is #NUM!
' ZyrState(pair, a, b [, symbol] [, p] [, units]): pair names the calculator,
' that is the two given properties in the order of a and b (tshr tstr tsth
' tsom tsh tsv hrom hrh hrtr hrth omh omth htr hth trth); symbol the
' property returned (ts th tr hr om v h, or p pv mu rho dv), none for the
' seven in a row, "more" for all twelve; p the total pressure, the standard
' atmosphere's at sea level unless given (ZyrPressure gives it at an
' altitude); units "SI" (the default) or "IP" ("IP grains", "IP inHg").
' Every state is checked as the zyr-ah tool checks it: one it refuses (a
' search held at its end, a relative humidity typed in percent, a pressure
' in kPa, no state) gives #NUM!, and ZyrWhy with the same arguments says
' why; a state it only warns about gives its numbers, and ZyrWhy the
' warning.  A bad argument gives #VALUE!: an unknown pair, symbol or units,
' or a value that is not a number (text, an empty cell); an error in an
' argument comes back as it is.  If the DLLs cannot be loaded the cell says
' why.

Public Function ZyrState(ByVal pair As String, ByVal a As Variant, ByVal b As Variant, _
                         Optional ByVal symbol As String = "", Optional ByVal p As Variant, _
                         Optional ByVal units As String = "SI") As Variant
    ZyrState = ZyrStates(False, pair, a, b, symbol, p, units)
End Function

Public Function ZyrWhy(ByVal pair As String, ByVal a As Variant, ByVal b As Variant, _
                       Optional ByVal p As Variant, Optional ByVal units As String = "SI") As Variant
    ZyrWhy = ZyrStates(True, pair, a, b, "", p, units)
End Function

' The state of two streams mixed adiabatically, each given as a pair, its
' two values and its dry-air flow (only the ratio of the flows counts).
Public Function ZyrMix(ByVal pair1 As String, ByVal a1 As Variant, ByVal b1 As Variant, ByVal flow1 As Variant, _
                       ByVal pair2 As String, ByVal a2 As Variant, ByVal b2 As Variant, ByVal flow2 As Variant, _
                       Optional ByVal symbol As String = "", Optional ByVal p As Variant, _
                       Optional ByVal units As String = "SI") As Variant
    ZyrMix = ZyrMixed(False, pair1, a1, b1, flow1, pair2, a2, b2, flow2, symbol, p, units)
End Function

Public Function ZyrMixWhy(ByVal pair1 As String, ByVal a1 As Variant, ByVal b1 As Variant, ByVal flow1 As Variant, _
                          ByVal pair2 As String, ByVal a2 As Variant, ByVal b2 As Variant, ByVal flow2 As Variant, _
                          Optional ByVal p As Variant, Optional ByVal units As String = "SI") As Variant
    ZyrMixWhy = ZyrMixed(True, pair1, a1, b1, flow1, pair2, a2, b2, flow2, "", p, units)
End Function

' The standard atmosphere's pressure at an altitude: m and Pa, or ft and psia.
Public Function ZyrPressure(ByVal altitude As Variant, Optional ByVal units As String = "SI") As Variant
    Dim flags As Long, x() As Variant, out() As Variant, i As Long, problem As String
    problem = ZyrAhLoad()
    If problem <> "" Then ZyrPressure = problem: Exit Function
    If Not ZyrUnits(units, flags) Then ZyrPressure = CVErr(ZYR_ERR_VALUE): Exit Function
    x = ZyrColumn(altitude)
    ReDim out(1 To UBound(x), 1 To 1)
    For i = 1 To UBound(x)
        If IsError(x(i)) Then out(i, 1) = x(i) Else out(i, 1) = ZyrFinite(zyr_app_standard_pressure(x(i), flags))
    Next i
    ZyrPressure = ZyrShape(out)
End Function

' The library's property functions, in SI or I-P units: saturation pressure
' at t, saturation temperature at pv, humidity ratio from pv and p,
' enthalpy from ts and om.  Their numbers are the library's, unchecked.
Public Function ZyrPsat(ByVal t As Variant, Optional ByVal units As String = "SI") As Variant
    ZyrPsat = ZyrProperty("psat", units, t)
End Function

Public Function ZyrTsat(ByVal pv As Variant, Optional ByVal units As String = "SI") As Variant
    ZyrTsat = ZyrProperty("tsat", units, pv)
End Function

Public Function ZyrHumspe(ByVal pv As Variant, Optional ByVal p As Variant, Optional ByVal units As String = "SI") As Variant
    ZyrHumspe = ZyrProperty("humspe", units, pv, p)
End Function

Public Function ZyrEnthalp(ByVal ts As Variant, ByVal om As Variant, Optional ByVal units As String = "SI") As Variant
    ZyrEnthalp = ZyrProperty("enthalp", units, ts, om)
End Function

' ---------------------------------------------------------------------------
' The Insert Function dialog's descriptions (Excel 2010 and later); run on
' opening the workbook.
Public Sub Auto_Open()
    ZyrAhRegister
End Sub

Public Sub ZyrAhRegister()
    Const CATEGORY As String = "Moist air (zyr_ah)"
    Dim pairText As String, unitsText As String, pText As String
    pairText = "the two properties given, a then b: tshr tstr tsth tsom tsh tsv hrom hrh hrtr hrth omh omth htr hth trth"
    unitsText = """SI"" (default: degC, fraction, kg/kg, m3/kg, kJ/kg, Pa) or ""IP"" (degF, lb/lb, ft3/lb, Btu/lb, psia)"
    pText = "total pressure (Pa, or psia with ""IP""); sea level if left out; ZyrPressure(altitude) gives it"
    On Error Resume Next   ' an older Excel, or a protected workbook: the functions work without
    Application.MacroOptions Macro:="ZyrState", Category:=CATEGORY, _
        Description:="A property of moist air from two others, checked as the zyr-ah tool checks it; #NUM! when " & _
                     "the state is refused (ZyrWhy says why). Without a symbol, the seven in a row.", _
        ArgumentDescriptions:=Array(pairText, "the first given property (a cell or a column)", _
                                    "the second given property (a cell or a column)", _
                                    "the property returned: ts th tr hr om v h p pv mu rho dv; none for ts..h in a row, ""more"" for all twelve", _
                                    pText, unitsText)
    Application.MacroOptions Macro:="ZyrWhy", Category:=CATEGORY, _
        Description:="Why ZyrState with the same arguments gives #NUM!, or the warning it gives with its numbers; ""ok"" if none.", _
        ArgumentDescriptions:=Array(pairText, "the first given property", "the second given property", pText, unitsText)
    Application.MacroOptions Macro:="ZyrMix", Category:=CATEGORY, _
        Description:="The state of two streams of moist air mixed adiabatically; without a symbol, the seven in a row.", _
        ArgumentDescriptions:=Array("stream 1: its pair", "stream 1: first property", "stream 1: second property", _
                                    "stream 1: dry-air flow (only the ratio counts)", "stream 2: its pair", _
                                    "stream 2: first property", "stream 2: second property", "stream 2: dry-air flow", _
                                    "the property returned, as for ZyrState", pText, unitsText)
    Application.MacroOptions Macro:="ZyrMixWhy", Category:=CATEGORY, _
        Description:="Why ZyrMix with the same arguments gives #NUM!, or its warning; ""ok"" if none.", _
        ArgumentDescriptions:=Array("stream 1: its pair", "stream 1: first property", "stream 1: second property", _
                                    "stream 1: dry-air flow", "stream 2: its pair", "stream 2: first property", _
                                    "stream 2: second property", "stream 2: dry-air flow", pText, unitsText)
    Application.MacroOptions Macro:="ZyrPressure", Category:=CATEGORY, _
        Description:="The standard atmosphere's pressure at an altitude.", _
        ArgumentDescriptions:=Array("altitude (m, or ft with ""IP"")", unitsText)
    Application.MacroOptions Macro:="ZyrPsat", Category:=CATEGORY, _
        Description:="Saturation pressure of water vapour at a temperature.", _
        ArgumentDescriptions:=Array("temperature (degC, or degF with ""IP"")", unitsText)
    Application.MacroOptions Macro:="ZyrTsat", Category:=CATEGORY, _
        Description:="Saturation temperature at a vapour pressure.", _
        ArgumentDescriptions:=Array("vapour pressure (Pa, or psia with ""IP"")", unitsText)
    Application.MacroOptions Macro:="ZyrHumspe", Category:=CATEGORY, _
        Description:="Humidity ratio from the vapour pressure and the total pressure.", _
        ArgumentDescriptions:=Array("vapour pressure (Pa, or psia with ""IP"")", pText, unitsText)
    Application.MacroOptions Macro:="ZyrEnthalp", Category:=CATEGORY, _
        Description:="Specific enthalpy from the dry bulb and the humidity ratio.", _
        ArgumentDescriptions:=Array("dry-bulb temperature (degC, or degF with ""IP"")", _
                                    "humidity ratio (kg/kg, or lb/lb with ""IP"")", unitsText)
End Sub

' ---------------------------------------------------------------------------
' ZyrState and ZyrWhy: one row per row of the longest range argument (the
' others a single value or of its length), the numbers or the reasons.
Private Function ZyrStates(ByVal why As Boolean, ByVal pair As String, ByVal a As Variant, ByVal b As Variant, _
                           ByVal symbol As String, ByVal p As Variant, ByVal units As String) As Variant
    Dim o As ZyrOptions, v As ZyrVerdict, s(0 To 11) As Double, flags As Long, ordinal As Long, first As Long
    Dim count As Long, xa() As Variant, xb() As Variant, xp() As Variant, out() As Variant
    Dim n As Long, i As Long, j As Long, ok As Long, bad As Variant
    bad = ZyrSetUp(why, symbol, units, p, flags, first, count)
    If Not IsEmpty(bad) Then ZyrStates = bad: Exit Function
    ordinal = ZyrPairOrdinal(pair)
    If ordinal = 0 Then ZyrStates = CVErr(ZYR_ERR_VALUE): Exit Function
    xa = ZyrColumn(a): xb = ZyrColumn(b): xp = ZyrColumn(p)
    n = ZyrRows(xa, xb, xp)
    If n = 0 Then ZyrStates = CVErr(ZYR_ERR_VALUE): Exit Function
    o.units = flags: o.values = flags: o.more = IIf(first + count > 7, 1, 0)
    ReDim out(1 To n, 1 To count)
    On Error GoTo Failed
    For i = 1 To n
        If ZyrAnyError(bad, ZyrAt(xa, i), ZyrAt(xb, i), ZyrAt(xp, i)) Then
            For j = 1 To count: out(i, j) = bad: Next j
        Else
            ok = zyr_app_state(ordinal, ZyrAt(xa, i), ZyrAt(xb, i), ZyrAt(xp, i), o, s(0), v)
            ZyrRow out, i, why, ok, s, first, count, v, flags
        End If
    Next i
    ZyrStates = ZyrShape(out)
    Exit Function
Failed:
    ZyrStates = ZyrFailure(Err.Number, Err.Description)
End Function

Private Function ZyrMixed(ByVal why As Boolean, ByVal pair1 As String, ByVal a1 As Variant, ByVal b1 As Variant, _
                          ByVal flow1 As Variant, ByVal pair2 As String, ByVal a2 As Variant, ByVal b2 As Variant, _
                          ByVal flow2 As Variant, ByVal symbol As String, ByVal p As Variant, ByVal units As String) As Variant
    Dim o As ZyrOptions, v As ZyrVerdict, s(0 To 11) As Double, flags As Long, first As Long, count As Long
    Dim k1 As Long, k2 As Long, x() As Double, bad As Variant, out() As Variant, ok As Long
    bad = ZyrSetUp(why, symbol, units, p, flags, first, count)
    If Not IsEmpty(bad) Then ZyrMixed = bad: Exit Function
    k1 = ZyrPairOrdinal(pair1): k2 = ZyrPairOrdinal(pair2)
    If k1 = 0 Or k2 = 0 Then ZyrMixed = CVErr(ZYR_ERR_VALUE): Exit Function
    If Not ZyrNumbers(x, bad, a1, b1, flow1, a2, b2, flow2, p) Then ZyrMixed = bad: Exit Function
    o.units = flags: o.values = flags: o.more = IIf(first + count > 7, 1, 0)
    ReDim out(1 To 1, 1 To count)
    On Error GoTo Failed
    ok = zyr_app_mix(k1, x(0), x(1), x(2), k2, x(3), x(4), x(5), x(6), o, s(0), v)
    ZyrRow out, 1, why, ok, s, first, count, v, flags
    ZyrMixed = ZyrShape(out)
    Exit Function
Failed:
    ZyrMixed = ZyrFailure(Err.Number, Err.Description)
End Function

' What ZyrStates and ZyrMixed settle first: the DLLs loaded, the units'
' flags, the values asked for (one, the reason, with why), the pressure (the
' standard atmosphere's at sea level when none is given).  Empty when all is
' well, else what the cell shows.
Private Function ZyrSetUp(ByVal why As Boolean, ByVal symbol As String, ByVal units As String, ByRef p As Variant, _
                          ByRef flags As Long, ByRef first As Long, ByRef count As Long) As Variant
    Dim problem As String
    problem = ZyrAhLoad()
    If problem <> "" Then ZyrSetUp = problem: Exit Function
    If Not ZyrUnits(units, flags) Then ZyrSetUp = CVErr(ZYR_ERR_VALUE): Exit Function
    If why Then
        count = 1
    ElseIf Not ZyrColumns(symbol, first, count) Then
        ZyrSetUp = CVErr(ZYR_ERR_VALUE): Exit Function
    End If
    If IsMissing(p) Or IsEmpty(p) Then p = zyr_app_standard_pressure(0#, flags)
End Function

' Row i of out: the state's values first .. first + count - 1, or #NUM!
' where the DLL gives none (ok = 0); with why, the verdict in words.
Private Sub ZyrRow(out() As Variant, ByVal i As Long, ByVal why As Boolean, ByVal ok As Long, s() As Double, _
                   ByVal first As Long, ByVal count As Long, v As ZyrVerdict, ByVal flags As Long)
    Dim j As Long
    If why Then
        out(i, 1) = ZyrVerdictText(v, flags)
    ElseIf ok = 0 Then
        For j = 1 To count: out(i, j) = CVErr(ZYR_ERR_NUM): Next j
    Else
        For j = 1 To count: out(i, j) = ZyrFinite(s(first + j - 1)): Next j
    End If
End Sub

' "ok", or the kind and every finding in words: "out-of-range: hr = 0.1 is not reached: ...".
Private Function ZyrVerdictText(v As ZyrVerdict, ByVal flags As Long) As String
    Dim buf() As Byte, n As Long, kind As String
    ReDim buf(0 To 31)
    n = zyr_app_kind_name(v.kind, buf(0), 32)
    kind = ZyrUtf8(buf, n)
    If v.count = 0 Then ZyrVerdictText = kind: Exit Function
    ReDim buf(0 To 1023)
    n = zyr_app_word(v, -1, flags, buf(0), 1024)
    If n >= 1024 Then ReDim buf(0 To n): n = zyr_app_word(v, -1, flags, buf(0), n + 1)
    ZyrVerdictText = kind & ": " & ZyrUtf8(buf, n)
End Function

' The first n bytes of buf, UTF-8, as a VBA string.
Private Function ZyrUtf8(buf() As Byte, ByVal n As Long) As String
    Dim s As String, m As Long
    If n <= 0 Then Exit Function
    m = ZyrMultiByteToWideChar(65001, 0, buf(0), n, 0, 0)
    s = String$(m, vbNullChar)
    ZyrMultiByteToWideChar 65001, 0, buf(0), n, StrPtr(s), m
    ZyrUtf8 = s
End Function

Private Function ZyrPairOrdinal(ByVal pair As String) As Long
    Dim name() As Byte
    pair = LCase$(Trim$(pair))
    If pair = "" Or Len(pair) > 8 Then Exit Function
    name = StrConv(pair, vbFromUnicode)
    ZyrPairOrdinal = zyr_app_pair_find(name(0), Len(pair))
End Function

' "SI", "IP", "IP grains", "IP inHg" (any case, any order after IP) as the DLL's flags.
Private Function ZyrUnits(ByVal units As String, ByRef flags As Long) As Boolean
    Dim word As Variant
    units = LCase$(Trim$(Replace(Replace(units, "+", " "), ",", " ")))
    If units = "si" Or units = "" Then flags = 0: ZyrUnits = True: Exit Function
    If Left$(units, 2) <> "ip" Then Exit Function
    flags = 1
    For Each word In Split(Mid$(units, 3), " ")
        Select Case word
        Case ""
        Case "grains": flags = flags Or 2
        Case "inhg": flags = flags Or 4
        Case Else: Exit Function
        End Select
    Next word
    ZyrUnits = True
End Function

' The values a symbol asks for: from first, count of them, in the DLL's order.
Private Function ZyrColumns(ByVal symbol As String, ByRef first As Long, ByRef count As Long) As Boolean
    Dim symbols As Variant, i As Long
    symbols = Array("ts", "th", "tr", "hr", "om", "v", "h", "p", "pv", "mu", "rho", "dv")
    symbol = LCase$(Trim$(symbol))
    first = 0
    If symbol = "" Then count = 7: ZyrColumns = True: Exit Function
    If symbol = "more" Then count = ZYR_VALUES: ZyrColumns = True: Exit Function
    For i = 0 To ZYR_VALUES - 1
        If symbol = symbols(i) Then first = i: count = 1: ZyrColumns = True: Exit Function
    Next i
End Function

' An argument as a column, 1-based: one number, or a range's or an array's
' cells row by row; each a Double or the error that the cell shows.
Private Function ZyrColumn(ByVal arg As Variant) As Variant()
    Dim out() As Variant, cell As Variant, n As Long, x As Variant
    If IsObject(arg) Then x = arg.Value Else x = arg   ' a range: its value, an array for several cells
    If IsArray(x) Then
        ReDim out(1 To ZyrCount(x))
        For Each cell In ZyrRowMajor(x)
            n = n + 1
            out(n) = ZyrCell(cell)
        Next cell
    Else
        ReDim out(1 To 1)
        out(1) = ZyrCell(x)
    End If
    ZyrColumn = out
End Function

' A 2-D array's elements row by row (For Each goes down the columns).
Private Function ZyrRowMajor(ByVal arr As Variant) As Collection
    Dim c As New Collection, i As Long, j As Long, dims As Long
    On Error Resume Next
    dims = 1
    dims = IIf(UBound(arr, 2) >= LBound(arr, 2), 2, 1)
    On Error GoTo 0
    If dims = 1 Then
        For i = LBound(arr) To UBound(arr): c.Add arr(i): Next i
    Else
        For i = LBound(arr, 1) To UBound(arr, 1)
            For j = LBound(arr, 2) To UBound(arr, 2): c.Add arr(i, j): Next j
        Next i
    End If
    Set ZyrRowMajor = c
End Function

Private Function ZyrCount(ByVal arr As Variant) As Long
    Dim cell As Variant
    For Each cell In arr: ZyrCount = ZyrCount + 1: Next cell
End Function

Private Function ZyrCell(ByVal v As Variant) As Variant
    Select Case VarType(v)
    Case vbDouble, vbSingle, vbLong, vbInteger, vbByte, vbCurrency, vbDecimal
        ZyrCell = CDbl(v)
    Case vbError
        ZyrCell = v
    Case Else   ' empty, text, logical, date
        ZyrCell = CVErr(ZYR_ERR_VALUE)
    End Select
End Function

' The number of rows: the longest column, the others of one value or of its
' length; 0 when they differ.
Private Function ZyrRows(ParamArray columns() As Variant) As Long
    Dim c As Variant, n As Long
    For Each c In columns
        If UBound(c) > n Then n = UBound(c)
    Next c
    For Each c In columns
        If UBound(c) <> 1 And UBound(c) <> n Then Exit Function
    Next c
    ZyrRows = n
End Function

Private Function ZyrAt(column() As Variant, ByVal i As Long) As Variant
    If UBound(column) = 1 Then ZyrAt = column(1) Else ZyrAt = column(i)
End Function

Private Function ZyrAnyError(ByRef bad As Variant, ParamArray values() As Variant) As Boolean
    Dim x As Variant
    For Each x In values
        If IsError(x) Then bad = x: ZyrAnyError = True: Exit Function
    Next x
End Function

' A 1 x 1 result as a plain value, anything else as it is (spilled).
Private Function ZyrShape(out() As Variant) As Variant
    If UBound(out, 1) = 1 And UBound(out, 2) = 1 Then ZyrShape = out(1, 1) Else ZyrShape = out
End Function

' The property functions: arguments converted from the units to SI, the
' library called, its result converted back.
Private Function ZyrProperty(ByVal fn As String, ByVal units As String, ByVal a As Variant, _
                             Optional ByVal b As Variant) As Variant
    Dim x() As Double, bad As Variant, flags As Long, problem As String, r As Double
    problem = ZyrAhLoad()
    If problem <> "" Then ZyrProperty = problem: Exit Function
    If Not ZyrUnits(units, flags) Then ZyrProperty = CVErr(ZYR_ERR_VALUE): Exit Function
    If IsMissing(b) Or IsEmpty(b) Then b = zyr_app_standard_pressure(0#, flags)
    If Not ZyrNumbers(x, bad, a, b) Then ZyrProperty = bad: Exit Function
    On Error GoTo Failed
    Select Case fn
    Case "psat": r = zyr_app_convert(ZYR_Q_PV, zyr_psat(zyr_app_convert(ZYR_Q_TS, x(0), flags, 0)), 0, flags)
    Case "tsat": r = zyr_app_convert(ZYR_Q_TS, zyr_tsat(zyr_app_convert(ZYR_Q_PV, x(0), flags, 0)), 0, flags)
    Case "humspe": r = zyr_app_convert(ZYR_Q_OM, zyr_humspe(zyr_app_convert(ZYR_Q_PV, x(0), flags, 0), _
                                                          zyr_app_convert(ZYR_Q_P, x(1), flags, 0)), 0, flags)
    Case "enthalp": r = zyr_app_convert(ZYR_Q_H, zyr_enthalp(zyr_app_convert(ZYR_Q_TS, x(0), flags, 0), _
                                                            zyr_app_convert(ZYR_Q_OM, x(1), flags, 0)), 0, flags)
    End Select
    ZyrProperty = ZyrFinite(r)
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
        If IsArray(v) Then bad = CVErr(ZYR_ERR_VALUE): Exit Function
        v = ZyrCell(v)
        If IsError(v) Then bad = v: Exit Function
        x(i) = v
    Next i
    ZyrNumbers = True
End Function

' x, or #NUM! for an infinity or a NaN (the dew point of dry air): decided
' on the exponent bits, with no floating-point comparison of a NaN.
Private Function ZyrFinite(ByVal x As Double) As Variant
    Dim dbl As ZyrDouble, w As ZyrWords
    dbl.d = x
    LSet w = dbl
    If (w.hi And &H7FF00000) = &H7FF00000 Then ZyrFinite = CVErr(ZYR_ERR_NUM) Else ZyrFinite = x
End Function

' A call that raised an error: the DLL not found, of the other bitness or
' calling wrongly (the cell says so), or an arithmetic error in VBA (#NUM!).
Private Function ZyrFailure(ByVal code As Long, ByVal message As String) As Variant
    Select Case code
    Case 48, 53, 453, 49   ' error in loading DLL, file not found, no entry point, bad calling convention
        ZyrFailure = "zyr_ah: VBA error " & code & ": " & message
    Case Else
        ZyrFailure = CVErr(ZYR_ERR_NUM)
    End Select
End Function
