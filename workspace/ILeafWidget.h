#pragma once

#include "IStudioWidget.h"

class WidgetManager;

// A workspace widget that shows content (chart, map, trees, tiles...).
class ILeafWidget : public IStudioWidget
{
public:
    // Called once after creation: connect to the hub's relays.
    virtual void attachSource(WidgetManager *manager) = 0;
    // Called once after creation with the container's header bar (a widget
    // with a horizontal box layout); the leaf adds its own buttons there.
    // The bar moves with the leaf when the workspace is split or collapsed.
    // The bar keeps its pane wide enough for the buttons the leaf always
    // shows, and keeps them whole and in view. A button that grows with the
    // data (a curve per variable, a value) is marked with
    // ElasticHeaderButton set to true and never widens the pane: the pane
    // keeps room for one such button at its minimum width (its minimum size
    // or minimum size hint, which must not depend on what it shows); where
    // the row is short it shrinks towards that width (a policy that lets it
    // shrink), and past that it leaves the row until the mouse wheel over
    // the bar brings it back.
    virtual void addToolButtons(QWidget *headerBar) {}
    static constexpr const char *ElasticHeaderButton = "elasticHeaderButton";
};
