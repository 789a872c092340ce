/*
 * Holds the shared hook table, built on first call, so registrations during static initialisation
 * can fill it in any order.
 */
#include "Common/GGameHooks.h"

GGameHooks& GameHooks() {
    static GGameHooks hooks;
    return hooks;
}
