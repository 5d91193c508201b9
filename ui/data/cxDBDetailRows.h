#pragma once
// Where the rows of each master record stand in a detail dataset: a detail
// view opened under one master record reads its rows from there instead of
// walking the whole dataset for them. The pattern of the detail views keeps
// one for all its clones; any news of the dataset but a move drops it, and
// the next walk of a clone lays it anew.

#include <vector>

#include "platform/ole/Variant.h"

class TDataSet;
class TField;

class TcxDBDetailRows {
public:
    // Rows of one key that follow each other in the dataset's order.
    struct TRun {
        Variant Key;
        int First;   // the first row's position in the dataset, from 0
        int Count;
    };

    // Whether the rows of a master record of this key can be found here:
    // the index was laid for ADataSet and its key fields AKeyFields, and
    // the key compares as the detail rows' keys were sorted (a key holding a
    // truth value matches texts by their words, and is never looked up).
    bool Serves(TDataSet* ADataSet, const std::vector<TField*>& AKeyFields, const Variant& AKey) const;
    // The runs of AKey's rows in the dataset's order.
    std::vector<const TRun*> RunsOf(const Variant& AKey) const;

    // Laying the index while a walk hands every row over in order.
    void Start(TDataSet* ADataSet, const std::vector<TField*>& AKeyFields);
    void Add(const Variant& AKey, int APosition);
    void Finish();
    void Clear();

private:
    static bool Comparable(const Variant& AKey);
    TDataSet* FDataSet = nullptr;
    std::vector<TField*> FKeyFields;
    std::vector<TRun> FRuns;   // by key once finished; equal keys in the dataset's order
    bool FReady = false;
    bool FComparable = true;
};
