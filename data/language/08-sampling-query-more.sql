-- Grouped stratified samples, cancels of the random draw and of formula queries, plan prints and
-- the date pickers' recent lists: the program's own messages (numbers 3600 to 3699).
INSERT INTO Messages (ID, Message, FRMessage) VALUES (3600, 'Cancelled: the sample holds the groups drawn before the cancel.', 'Annulé : l''échantillon contient les groupes tirés avant l''annulation.');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (3601, 'Sample sizes are per group; a group with fewer rows in a band gives all of them', 'Tailles d''échantillon par groupe ; un groupe ayant moins de lignes dans une strate les donne toutes');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (3602, 'Cancelled: the sample holds the ', 'Annulé : l''échantillon contient les ');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (3603, ' items drawn before the cancel.', ' éléments tirés avant l''annulation.');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (3604, 'The number of errors found must be a whole number from 0 to ', 'Le nombre d''erreurs trouvées doit être un entier de 0 à ');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (3605, ' (the rows of the grid).', ' (les lignes de la grille).');
INSERT INTO Dialogs (FormName, ControlName, ControlIndex, MessageID, Caption, FRCaption) VALUES ('frmRSPlan', 'lblErrors', -1, 0, 'Errors Found', 'Erreurs trouvées');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (3606, 'Attribute Plan Print', 'Impression plan attributs');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (3607, 'MUS Plan Print', 'Impression plan MUS');
INSERT INTO Dialogs (FormName, ControlName, ControlIndex, MessageID, Caption, FRCaption) VALUES ('frmRSPlan', 'cmdPrint', -1, 0, 'Print', 'Imprimer');
INSERT INTO Dialogs (FormName, ControlName, ControlIndex, MessageID, Caption, FRCaption) VALUES ('frmMUSPlan', 'cmdPrint', -1, 0, 'Print', 'Imprimer');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (3608, 'Count', 'Nombre');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (3609, 'Total', 'Total');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (3610, 'Column', 'Histogramme');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (3611, 'Line', 'Courbe');
INSERT INTO Dialogs (FormName, ControlName, ControlIndex, MessageID, Caption, FRCaption) VALUES ('frmStratify', 'cmbChartValues', -1, 0, 'Chart Values', 'Valeurs du graphique');
INSERT INTO Dialogs (FormName, ControlName, ControlIndex, MessageID, Caption, FRCaption) VALUES ('frmStratify', 'cmbChartType', -1, 0, 'Chart Type', 'Type de graphique');
INSERT INTO Dialogs (FormName, ControlName, ControlIndex, MessageID, Caption, FRCaption) VALUES ('frmStratify', 'cmdClear', -1, 0, 'Clear Results', 'Effacer les résultats');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (3612, 'Cancelled: the query was stopped before it finished; nothing was written and the sheet is as it was.', 'Annulé : la requête a été arrêtée avant la fin ; rien n''a été écrit et la feuille est inchangée.');
INSERT INTO Dialogs (FormName, ControlName, ControlIndex, MessageID, Caption, FRCaption) VALUES ('frmMerge', 'cmdSheet2Keys', -1, 0, 'Sheet2 Key Columns...', 'Colonnes clés de la feuille 2...');
INSERT INTO Dialogs (FormName, ControlName, ControlIndex, MessageID, Caption, FRCaption) VALUES ('frmRSPlan', 'txtErrors', -1, 0, 'Errors Found (a row of the grid)', 'Erreurs trouvées (une ligne de la grille)');
