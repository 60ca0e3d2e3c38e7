-- The language database: the languages offered, and the texts of messages, menus and dialogs.
-- Every language adds a column named with its code followed by "Message" or "Caption"
-- (FRMessage, FRCaption); an empty or null translation means the English text is shown.
BEGIN;
CREATE TABLE Languages (
  Language    TEXT NOT NULL PRIMARY KEY,  -- language code, as stored in the preference "Language"
  Description TEXT NOT NULL               -- its name, in that language
);
CREATE TABLE Messages (
  ID        INTEGER NOT NULL PRIMARY KEY,  -- message number
  Message   TEXT NOT NULL,                 -- English default
  FRMessage TEXT
);
CREATE TABLE Menus (
  Menu      TEXT NOT NULL,  -- menu name (a menu section of the resource file)
  Name      TEXT NOT NULL,  -- item name in that menu
  Caption   TEXT,
  FRCaption TEXT,
  PRIMARY KEY (Menu, Name)
);
CREATE TABLE Dialogs (
  FormName     TEXT NOT NULL,
  ControlName  TEXT NOT NULL,              -- "aaCaption" for the dialog's own title
  ControlIndex INTEGER NOT NULL DEFAULT -1, -- element of a control array, or -1
  MessageID    INTEGER NOT NULL DEFAULT 0,  -- above 0: the caption is this message's text
  Caption      TEXT,
  FRCaption    TEXT,
  PRIMARY KEY (FormName, ControlName, ControlIndex)
);
COMMIT;
