' Appends a line to what the test reads as "lines".
Sub Print(ByVal printValue)
    Dim printFile
    Set printFile = CreateObject("Scripting.FileSystemObject").OpenTextFile("@PRINTED@", 8, True, -1)
    printFile.Write printValue & vbCrLf
    printFile.Close
End Sub

' Prints the pending error as "<hex number> <description>", or "no error", and clears it.
Sub PrintError()
    If Err.Number = 0 Then
        Print "no error"
    Else
        Print Trim(Hex(Err.Number) & " " & Err.Description)
    End If
    Err.Clear
End Sub
