#pragma once
// The script object as scripts see it: `Tallyframe`, whose members a script may also call
// without the prefix. It offers QBE, Run, Application, Workbook, Sheet, Range, Formula,
// GetForm, CreateNewForm, FormLoad, FormUnload, CheckRequiredColumns, FieldType,
// ScreenRefresh, StatusForm and the VBA bridge members, which report that this host has no
// macro language of its own. It offers no way to reach files, programs or components.

#include "script/vbs/BoundObject.h"

namespace tf {

class clsScript;

vbs::Ref<vbs::BoundObject> BindScriptObject(clsScript& script);

}  // namespace tf
