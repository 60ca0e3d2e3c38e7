#pragma once
// The script's query object (Tallyframe.QBE): a clsQBE whose fields a recorded query sets one
// by one before SetColumn stores them in the criteria table the Query By Example dialog reads.

#include "script/vbs/Value.h"

namespace tf {

vbs::Value BindQBEObject();

}  // namespace tf
