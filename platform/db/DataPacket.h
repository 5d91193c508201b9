#pragma once
// The client dataset's XML data packet; not for use outside platform/db.

#include <string>
#include <vector>

#include "platform/db/ClientDataSet.h"

struct TDataPacketField {
    String Name;
    TFieldType DataType = ftUnknown;
    int Size = 0;
    bool Required = false;
    bool ReadOnly = false;
};

// The packet's bytes: field names and texts in the system code page. Raises
// EConvertError for a text the code page cannot hold.
std::string BuildDataPacketXml(const std::vector<TDataPacketField>& Fields,
                               const std::vector<const TClientDataSet::TRowValues*>& Rows);

// Reads a packet; raises EDatabaseError naming what is wrong with it.
void ParseDataPacketXml(const std::string& Bytes, std::vector<TDataPacketField>& Fields,
                        std::vector<TClientDataSet::TRowValues>& Rows);
