-- Commands on a database table in place: the program's own messages (numbers 8100 to 8199),
-- with French.
BEGIN;
INSERT INTO Messages (ID, Message, FRMessage) VALUES (8100, 'Source: ', 'Source : ');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (8101, 'query', 'requête');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (8102, 'Give either a table or a SELECT statement as the source.', 'Donnez comme source soit une table, soit une instruction SELECT.');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (8103, 'The source statement must be one SELECT (or WITH ... SELECT): ', 'L''instruction source doit être un seul SELECT (ou WITH ... SELECT) : ');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (8104, 'The driver has no quote character for names, so the table name must be letters, digits and "_" only: ', 'Le pilote n''a pas de caractère de citation pour les noms : le nom de la table ne doit comporter que des lettres, des chiffres et « _ » : ');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (8105, 'The table cannot be read: ', 'La table ne peut pas être lue : ');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (8106, 'Cancelled: the server stopped the statement.', 'Annulé : le serveur a arrêté l''instruction.');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (8107, 'The table has no column number ', 'La table n''a pas de colonne numéro ');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (8108, 'The column is not a numeric column of the table: ', 'La colonne n''est pas une colonne numérique de la table : ');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (8109, 'The server gave no answer to the statistics of ', 'Le serveur n''a pas donné de réponse pour les statistiques de ');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (8110, 'Outliers are tagged and added in the rows of a worksheet: clear both outlier options to analyse a database table in place.', 'Les valeurs aberrantes sont marquées et ajoutées dans les lignes d''une feuille : décochez les deux options de valeurs aberrantes pour analyser une table de base de données sur place.');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (8111, 'The statistics of the column could not be computed by the database: ', 'La base de données n''a pas pu calculer les statistiques de la colonne : ');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (8112, 'On a database table in place, Summarize gives the totals and counts of each group: clear Crosstab/Pivot Table and Include Statistics.', 'Sur une table de base de données sur place, Synthèse donne les totaux et les effectifs de chaque groupe : décochez Tableau croisé et Inclure les statistiques.');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (8113, 'The table has no rows: ', 'La table n''a aucune ligne : ');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (8114, 'More rows rank than a worksheet holds: choose fewer items or fewer groups.', 'Plus de lignes se classent qu''une feuille n''en contient : choisissez moins d''éléments ou moins de groupes.');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (8115, 'On a database table in place, Duplicates extracts the duplicated rows: choose Extract Duplicates without the Same, Same, Different test (the other options need every row).', 'Sur une table de base de données sur place, Doublons extrait les lignes en double : choisissez Extraire les doublons sans le test Même, Même, Différent (les autres options demandent toutes les lignes).');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (8116, 'More rows are duplicated than a worksheet holds: choose more key columns.', 'Plus de lignes sont en double qu''une feuille n''en contient : choisissez plus de colonnes clés.');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (8117, 'On a database table in place, the digital analysis runs the first digit, second digit, first two digits and first three digits tests: clear the data profile, the last two digits, the number duplication and the subset tests (they need every amount on a worksheet).', 'Sur une table de base de données sur place, l''analyse digitale fait les tests du premier chiffre, du deuxième chiffre, des deux premiers et des trois premiers chiffres : décochez le profil des données, les deux derniers chiffres, la duplication des nombres et les tests par sous-ensemble (ils demandent tous les montants sur une feuille).');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (8118, 'The table has more rows than the digital analysis counts (2,147,483,647): ', 'La table a plus de lignes que l''analyse digitale n''en compte (2 147 483 647) : ');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (8119, 'Cancelled after ', 'Annulé après ');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (8120, ' tests', ' tests');
INSERT INTO Messages (ID, Message, FRMessage) VALUES (8121, 'There is no such digit test: ', 'Ce test de chiffres n''existe pas : ');
COMMIT;
