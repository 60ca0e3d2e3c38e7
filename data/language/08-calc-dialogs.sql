-- The office's own dialogs of the add-in inside Calc (input boxes, the sheet picker, the
-- status window): the program's messages (numbers 8000 to 8049), with French.
BEGIN;
INSERT INTO Messages (ID, Message, FRMessage) VALUES (8000, 'OK', 'OK');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (8001, 'Cancel', 'Annuler');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (8002, 'The file''s full path:', 'Le chemin complet du fichier :');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (8003, 'A new sheet: ', 'Une nouvelle feuille : ');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (8050, 'Cancelled: the output holds the columns analyzed before the cancel.', 'Annulé : le résultat contient les colonnes analysées avant l''annulation.');
COMMIT;
