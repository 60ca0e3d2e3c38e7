#pragma once
// The dialogs of the table model: the Sort command and the two tag dialogs.

namespace tf {

void RegisterTableForms();

}  // namespace tf
