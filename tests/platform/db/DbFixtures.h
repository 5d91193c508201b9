#pragma once
// Small datasets the dataset tests share.

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/ClientDataSet.h"
#include "platform/db/Fields.h"
#include "tests/support/TestSupport.h"

namespace dbtest {

// ID (integer, required), Name (string 10), Amount (float), with n records
// ID = i, Name = "r<i>", Amount = i * 1.5 for i = 1..n.
inline void MakePeople(TClientDataSet& ds, int n)
{
    ds.SetName("cds");
    TFieldDefs* defs = ds.GetFieldDefs();
    defs->Add("ID", ftInteger, 0, true);
    defs->Add("Name", ftString, 10);
    defs->Add("Amount", ftFloat);
    ds.CreateDataSet();
    for (int i = 1; i <= n; ++i) ds.AppendRecord({Variant(i), Variant("r" + std::to_string(i)), Variant(i * 1.5)});
    ds.First();
}

// One field of every kind the program stores, named by kind.
inline void AddEveryType(TFieldDefs* d, int StringSize)
{
    d->Add("S", ftString, StringSize);
    d->Add("I", ftInteger);
    d->Add("SI", ftSmallint);
    d->Add("W", ftWord);
    d->Add("AI", ftAutoInc);
    d->Add("B", ftBoolean);
    d->Add("F", ftFloat);
    d->Add("C", ftCurrency);
    d->Add("D", ftDate);
    d->Add("T", ftTime);
    d->Add("DT", ftDateTime);
    d->Add("M", ftMemo);
    d->Add("BL", ftBlob);
}

// The IDs of every record from the first, leaving the dataset on the last.
inline std::vector<int> Ids(TDataSet& ds)
{
    std::vector<int> ids;
    for (ds.First(); !ds.GetEOF(); ds.Next()) ids.push_back(ds.FieldByName("ID")->GetAsInteger());
    return ids;
}

using testsupport::Thrown;
using testsupport::WhatThrew;

// The dataset error a test expects, with its message.
inline Thrown DbError(const std::string& Message) { return testsupport::Threw<EDatabaseError>(Message); }

// Short names for parameterised cases in test output.
struct Named {
    template <typename T>
    std::string operator()(const testing::TestParamInfo<T>& info) const
    {
        std::string name;
        for (const char* p = info.param.name; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    }
};

}  // namespace dbtest
