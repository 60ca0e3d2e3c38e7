/*
 * Keeps the registered open and close hooks in one process-wide store and passes each call on to
 * them when they are set.
 */
#include "analysis/InPlaceTables.h"

#include <utility>

#include "resources/Messages.h"

namespace tf {

namespace {
InPlaceTableHooks& Hooks() {
  // This is a function-local static, so it is built on first use whichever of registration or a
  // call comes first.
  static InPlaceTableHooks hooks;
  return hooks;
}
}  // namespace

void SetInPlaceTableHooks(InPlaceTableHooks hooks) { Hooks() = std::move(hooks); }

std::string OpenInPlaceTable(const std::string& connect, const std::string& table, const std::string& query) {
  // With no open hook the step fails with a reason; calling an empty std::function would throw
  // instead.
  if (!Hooks().open) return Msg(8128, "This program cannot open a database table for a macro's step.");
  return Hooks().open(connect, table, query);
}

void CloseInPlaceTable() {
  if (Hooks().close) Hooks().close();
}

}  // namespace tf
