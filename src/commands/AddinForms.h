#pragma once
// The dialogs of the add-in itself: the preferences.

namespace tf {

void RegisterAddinForms();

}  // namespace tf
