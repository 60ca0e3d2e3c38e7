-- The Workbook History/Favorites window: its messages (numbers 9100 to 9119) and its
-- dialog captions, with French.
BEGIN;
INSERT INTO Messages (ID, Message, FRMessage) VALUES (9100, 'Workbook History/Favorites', 'Historique/Favoris des classeurs');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (9101, '#', 'N°');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (9102, 'Workbook', 'Classeur');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (9103, 'Date', 'Date');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (9104, 'Favorite', 'Favori');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (9105, 'Auto Open', 'Ouverture auto');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (9106, 'Category', 'Catégorie');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (9107, 'User', 'Utilisateur');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (9108, 'Machine', 'Ordinateur');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (9109, 'Yes', 'Oui');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (9110, 'The workbook history is empty.', 'L''historique des classeurs est vide.');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (9111, 'Choose an entry from 1 to ', 'Choisissez une entrée de 1 à ');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (9112, '; not: ', '; pas : ');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (9113, 'The entry is no longer in the workbook history; the list is read again: ', 'L''entrée n''est plus dans l''historique des classeurs ; la liste est relue : ');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (9114, 'The workbook history could not be saved; nothing was changed.', 'L''historique des classeurs n''a pas pu être enregistré ; rien n''a été modifié.');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (9115, 'Unable to open ', 'Impossible d''ouvrir ');

INSERT INTO Dialogs (FormName, ControlName, ControlIndex, MessageID, Caption, FRCaption) VALUES ('frmWorkbookHistory', 'aaCaption', -1, 0, 'Workbook History/Favorites', 'Historique/Favoris des classeurs');
INSERT INTO Dialogs (FormName, ControlName, ControlIndex, MessageID, Caption, FRCaption) VALUES ('frmWorkbookHistory', 'lblEntry', -1, 0, 'Entry', 'Entrée');
INSERT INTO Dialogs (FormName, ControlName, ControlIndex, MessageID, Caption, FRCaption) VALUES ('frmWorkbookHistory', 'lblCategory', -1, 0, 'Category', 'Catégorie');
INSERT INTO Dialogs (FormName, ControlName, ControlIndex, MessageID, Caption, FRCaption) VALUES ('frmWorkbookHistory', 'cmdOpen', -1, 0, 'Open', 'Ouvrir');
INSERT INTO Dialogs (FormName, ControlName, ControlIndex, MessageID, Caption, FRCaption) VALUES ('frmWorkbookHistory', 'cmdFavorite', -1, 0, 'Favorite', 'Favori');
INSERT INTO Dialogs (FormName, ControlName, ControlIndex, MessageID, Caption, FRCaption) VALUES ('frmWorkbookHistory', 'cmdAutoOpen', -1, 0, 'Auto Open', 'Ouverture auto');
INSERT INTO Dialogs (FormName, ControlName, ControlIndex, MessageID, Caption, FRCaption) VALUES ('frmWorkbookHistory', 'cmdCategory', -1, 0, 'Set Category', 'Définir la catégorie');
INSERT INTO Dialogs (FormName, ControlName, ControlIndex, MessageID, Caption, FRCaption) VALUES ('frmWorkbookHistory', 'cmdRemove', -1, 0, 'Remove', 'Supprimer');
INSERT INTO Dialogs (FormName, ControlName, ControlIndex, MessageID, Caption, FRCaption) VALUES ('frmWorkbookHistory', 'cmdCleanUp', -1, 0, 'Clean Up', 'Nettoyer');
INSERT INTO Dialogs (FormName, ControlName, ControlIndex, MessageID, Caption, FRCaption) VALUES ('frmWorkbookHistory', 'cmdNavigator', -1, 0, 'Navigator', 'Navigateur');
INSERT INTO Dialogs (FormName, ControlName, ControlIndex, MessageID, Caption, FRCaption) VALUES ('frmWorkbookHistory', 'cmdRefresh', -1, 0, 'Refresh', 'Actualiser');
INSERT INTO Dialogs (FormName, ControlName, ControlIndex, MessageID, Caption, FRCaption) VALUES ('frmWorkbookHistory', 'cmdDone', -1, 0, 'Close', 'Fermer');
INSERT INTO Dialogs (FormName, ControlName, ControlIndex, MessageID, Caption, FRCaption) VALUES ('frmWorkbookHistory', 'grdHistory', -1, 0, '# | Workbook | Date | Favorite | Auto Open | Category | User | Machine', 'N° | Classeur | Date | Favori | Ouverture auto | Catégorie | Utilisateur | Ordinateur');
INSERT INTO Dialogs (FormName, ControlName, ControlIndex, MessageID, Caption, FRCaption) VALUES ('frmWorkbookHistory', 'txtEntry', -1, 0, 'the number of the chosen entry', 'le numéro de l''entrée choisie');
INSERT INTO Dialogs (FormName, ControlName, ControlIndex, MessageID, Caption, FRCaption) VALUES ('frmWorkbookHistory', 'txtCategory', -1, 0, 'the category Set Category gives the entry', 'la catégorie que Définir la catégorie donne à l''entrée');
COMMIT;
