-- Define Formats / Define Comment Group and the update check: their messages (numbers 7600 to
-- 7699), with French.
BEGIN;
INSERT INTO Messages (ID, Message, FRMessage) VALUES (7600, 'The templates workbook is open for editing: ', 'Le classeur de modèles est ouvert pour modification : ');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (7601, '
Sheets: ', '
Feuilles : ');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (7602, '
It has no sheet "tallyTemplate": add one, with a format''s name in column A from row 2 down.', '
Il n''a pas de feuille « tallyTemplate » : ajoutez-en une, avec le nom d''un format en colonne A à partir de la ligne 2.');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (7603, '
It defines no formats yet: name one in column A of "tallyTemplate" from row 2 down.', '
Il ne définit encore aucun format : nommez-en un en colonne A de « tallyTemplate » à partir de la ligne 2.');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (7604, '
Saved formats (', '
Formats enregistrés (');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (7605, '
Save the workbook to bring the changes into the format menus.', '
Enregistrez le classeur pour reporter les modifications dans les menus de formats.');
COMMIT;
