#pragma once
// The one-column custom filter dialog: one or two conditions with a basic
// operator each on one column, joined by AND or OR, and the test that tells
// whether a filter can be shown that way at all.

class TcxFilterCriteria;

// True when the filter holds more than the custom filter dialog can show:
// a root joined other than by AND, a condition of a kind beyond the eight
// basic ones, more than one entry for a column, or a nested list other than
// an AND or OR pair of basic conditions on one column.
bool IsFilterTooComplex(TcxFilterCriteria* ACriteria);
