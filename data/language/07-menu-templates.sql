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
INSERT INTO Messages (ID, Message, FRMessage) VALUES (7610, 'its answer is not a version number', 'sa réponse n''est pas un numéro de version');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (7611, 'the file cannot be read', 'le fichier ne peut pas être lu');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (7612, 'the address is not valid', 'l''adresse n''est pas valide');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (7613, 'the host name is not known', 'le nom d''hôte est inconnu');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (7614, 'no connection', 'aucune connexion');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (7615, 'no answer in time', 'pas de réponse dans le délai');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (7616, 'the server answered ', 'le serveur a répondu ');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (7617, 'this version reads only file:// and http:// addresses, not https://', 'cette version ne lit que les adresses file:// et http://, pas https://');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (7618, 'the address must start with file:// or http://', 'l''adresse doit commencer par file:// ou http://');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (7619, 'No update address is set: set "UpdateAddress" in section "Settings" of the preferences (a file:// or http:// address whose first line is the latest version). This is Tallyframe ', 'Aucune adresse de mise à jour n''est définie : renseignez « UpdateAddress » dans la section « Settings » des préférences (une adresse file:// ou http:// dont la première ligne est la dernière version). Ceci est Tallyframe ');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (7620, 'Unable to check for updates: ', 'Impossible de vérifier les mises à jour : ');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (7621, 'A newer version of Tallyframe is available: ', 'Une version plus récente de Tallyframe est disponible : ');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (7622, ' (this is ', ' (ceci est ');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (7623, 'Tallyframe is up to date: this is ', 'Tallyframe est à jour : ceci est ');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (7624, ', the latest is ', ', la dernière est ');
COMMIT;
