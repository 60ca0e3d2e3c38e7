-- The languages offered besides English (which is always offered, as "EN=English").
BEGIN;
INSERT INTO Languages (Language, Description) VALUES ('FR', 'Français');
COMMIT;
