#pragma once
// The current exchange files: a borehole's ".hdb" file and a test hole's
// ".dtd" file, INI text with the header keys and the detail rows as
// table-stream images in hexadecimal. A file is written whole and new: an
// export never keeps sections of an older file of the same name.

#include <map>
#include <vector>

#include "boreholes/DptScript.h"
#include "boreholes/LogScript.h"

class TCustomIniFile;

// The detail sections of a ".hdb" file in their order, and the ".dtd" one.
const std::vector<String>& HdbDetailSections();   // BedInfo, RQD, SPT, Sample, Hydrology
extern const char* const DtdDetailSection;         // TestData

// Writes FileName anew: the version, the header keys and one "Data" image
// per detail section that has one (an empty image writes no section).
void SaveHdbFile(const String& FileName, const TBoreholeHeader& Header, const std::map<String, std::string>& Images);
void SaveDtdFile(const String& FileName, const TDptHole& Hole, const std::string& Readings);

// The header keys with their defaults (dates default to Today; a missing
// structure is "91 " and the depth). Sections and keys without regard to case.
TBoreholeHeader ReadHdbHeader(TCustomIniFile& Ini, TDateTime Today);
TDptHole ReadDtdHeader(TCustomIniFile& Ini, TDateTime Today);
// The file's version: "V2.0" when it names none.
String HdbVersion(TCustomIniFile& Ini);

// Whether the file names the section, even one with no key left under it
// (SectionExists answers for sections with keys only).
bool HasSection(TCustomIniFile& Ini, const String& Section);

// The image of a detail section; empty when the section or its data is
// absent. A value that is not hexadecimal, or a section without its value
// (the file was cut after the section's name), is refused with EReadError
// naming the file and the section.
std::string ReadImage(TCustomIniFile& Ini, const String& Section);
