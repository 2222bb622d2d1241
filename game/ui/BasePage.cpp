/*
 * Disposing runs the subclass's Close for a showing page; a null view is skipped.
 */
#include "game/ui/BasePage.h"

#include "platform/gui/component.h"

void BasePage::Dispose() {
    if (view && view->visible()) Close();
}
