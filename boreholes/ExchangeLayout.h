#pragma once
// What each exchange file may hold: its sections, their keys and the kind of
// each value. The INI reading routines turn a value they cannot read into
// their default, so a damaged number, date or key name would come in as a
// default and replace what the project holds. These checks read each value's
// text first and refuse the file with EReadError naming the file, the section
// and the key: an unknown section or key, a missing one that the layout
// always writes, a number, integer or date that is none, a numbered entry
// beyond its count or one the count promises and the file lacks.

class TCustomIniFile;

// A ".hdb" file: the current layout when its version is "V3.0" (every header
// key written), the older one of data packets without a version or "V2.0".
void CheckHdbLayout(TCustomIniFile& Ini);
// An old ".zhu" borehole file.
void CheckZhuLayout(TCustomIniFile& Ini);
// A ".dtd" file: the current layout when [Product] names a version (only
// "V3.0" is known), else the older one of numbered readings or a packet.
void CheckDtdLayout(TCustomIniFile& Ini);
