#include "addin/MenuEvents.h"

namespace tf {

namespace {
MenuEvents* g_menuEvents = nullptr;
}

MenuEvents* TheMenuEvents() { return g_menuEvents; }
void SetMenuEvents(MenuEvents* events) { g_menuEvents = events; }

}  // namespace tf
