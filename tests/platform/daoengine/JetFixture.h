#pragma once
// A copy of the template database in a temporary folder, opened with its
// password, and small helpers to fill and read its tables.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/daoengine/JetDatabase.h"
#include "platform/daoengine/JetRecordset.h"
#include "platform/daoengine/JetSchema.h"
#include "tests/support/TestSupport.h"

namespace jettest {

inline const char* kPassword = "Lv#Sect2006Geo!Prof9";

inline std::string TemplatePath() { return testsupport::ProgramDir() + "/data.mdb"; }

class JetFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.File("LorvaneData.mdb");
        std::filesystem::copy_file(TemplatePath(), path);
        db = jet::Database::Open(path, false, false, std::string(";UID=Admin;PWD=") + kPassword + ";", &log);
    }
    void TearDown() override
    {
        if (db) db->Close();
    }

    int64_t Exec(const std::string& sql) { return db->Execute(sql, jet::dbFailOnError); }

    // The values of one column of a query, as text ("" for Null).
    std::vector<std::string> Column(const std::string& sql, int column = 0)
    {
        std::vector<std::string> out;
        auto rs = jet::Recordset::Open(db, sql, jet::dbOpenSnapshot, 0, jet::dbOptimistic);
        while (!rs->EOF_()) {
            out.push_back(Text(rs->GetValue(column)));
            rs->MoveNext();
        }
        return out;
    }
    // The first row, its columns joined by "|"; "<no row>" when there is none.
    std::string Scalar(const std::string& sql)
    {
        auto rs = jet::Recordset::Open(db, sql, jet::dbOpenSnapshot, 0, jet::dbOptimistic);
        if (rs->EOF_()) return "<no row>";
        std::string out;
        for (int c = 0; c < rs->FieldCount(); ++c) out += (c ? "|" : "") + Text(rs->GetValue(c));
        return out;
    }
    static std::string Text(const jet::Value& v)
    {
        switch (v.kind) {
        case jet::Value::Null: return "";
        case jet::Value::Int: return std::to_string(v.i);
        case jet::Value::Real: return jet::FormatNumber(v.d);
        default: return v.s;
        }
    }

    testsupport::TempDir dir;
    std::string path;
    jet::ErrorLog log;
    std::shared_ptr<jet::Database> db;
};

using testsupport::Threw;
using testsupport::Thrown;
using testsupport::WhatThrew;

// The engine's own error a test expects, with its text.
inline Thrown Engine(const std::string& Message) { return Threw<jet::EngineError>(Message); }

inline const char* kDuplicateValues =
    "The changes you requested to the table were not successful because they would create duplicate values in the "
    "index, primary key, or relationship. Change the data in the field or fields that contain duplicate data, remove "
    "the index, or redefine the index to permit duplicate entries and try again.";

// What reading a row another statement deleted raises.
inline const Thrown kRecordDeleted = Engine("Record is deleted.");

}  // namespace jettest
