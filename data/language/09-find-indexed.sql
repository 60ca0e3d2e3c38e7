-- Global Find/Replace over the indexed workbooks and the column moves of charts and pivot
-- tables: their messages (numbers 7784 to 7799 and 9050 to 9099) and captions, with French.
BEGIN;
INSERT INTO Messages (ID, Message, FRMessage) VALUES (9050, 'There is no workbook index yet; make it with Index Workbooks first: ', 'Il n''y a pas encore d''index des classeurs ; créez-le d''abord avec Indexer les classeurs : ');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (9051, 'The workbook index could not be read: ', 'L''index des classeurs n''a pas pu être lu : ');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (9052, 'The workbook index lists no workbooks: ', 'L''index des classeurs ne contient aucun classeur : ');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (9053, 'The workbook index could not be brought up to date: ', 'L''index des classeurs n''a pas pu être mis à jour : ');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (9054, 'the file is no longer there', 'le fichier n''existe plus');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (9055, 'it was changed after it was indexed; index its folder again', 'il a été modifié après son indexation ; indexez à nouveau son dossier');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (9056, 'it is read-only', 'il est en lecture seule');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (9057, 'it is open for editing elsewhere (locked by ', 'il est ouvert en modification ailleurs (verrouillé par ');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (9058, 'The workbook index lists no workbooks.', 'L''index des classeurs ne contient aucun classeur.');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (9059, 'cancelled before the workbook was saved', 'annulé avant l''enregistrement du classeur');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (9060, 'the workbook could not be saved: ', 'le classeur n''a pas pu être enregistré : ');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (9061, 'Not searched: ', 'Non parcouru : ');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (9062, '# Workbooks Saved: ', 'Nb de classeurs enregistrés : ');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (9063, '# Workbooks Not Searched: ', 'Nb de classeurs non parcourus : ');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (9064, ' workbooks saved', ' classeurs enregistrés');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (9065, ' workbooks not searched (see the list)', ' classeurs non parcourus (voir la liste)');
INSERT INTO Dialogs (FormName, ControlName, ControlIndex, MessageID, Caption, FRCaption) VALUES ('frmFindInWorkbooks', 'optScope', 2, 0, 'Indexed Workbooks', 'Classeurs indexés');
COMMIT;
