-- Aging on a database table in place, and its recorded steps.
BEGIN;
INSERT INTO Messages (ID, Message, FRMessage) VALUES (8126, 'Cancelled: the database stopped aging the rows; nothing was written.', 'Annulé : la base de données a arrêté le classement par ancienneté des lignes ; rien n''a été écrit.');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (8127, 'The rows could not be aged by the database: ', 'La base de données n''a pas pu classer les lignes par ancienneté : ');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (8128, 'This program cannot open a database table for a macro''s step.', 'Ce programme ne peut pas ouvrir de table de base de données pour une étape de macro.');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (8129, 'The table''s sheet could not be made: ', 'La feuille de la table n''a pas pu être créée : ');
COMMIT;
