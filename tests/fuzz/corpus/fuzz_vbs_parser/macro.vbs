Frm.lstColumns.Selected(3) = True
Frm.txtName = "a""b"
Tallyframe.ScreenRefresh True
If Not Tallyframe.CheckRequiredColumns(1, Array("A", "N")) Then
	EndScript
End If
Frm.cmdDone_Click
