#pragma once
// Every view of the navigation bar joins the views table at start, in the
// order the bar's view numbers were given out; the table goes at the end.

void RegisterNavBarViews();
void UnregisterNavBarViews();
