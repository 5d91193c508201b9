#pragma once
// Helpers the borehole tests share.

#include "platform/rtl/SysUtils.h"

namespace boretest {

// Whether a written cell or script field reads as a number.
inline bool IsNumber(const String& s)
{
    double v;
    return TryStrToFloat(Trim(s), v);
}

// The day the tests take for today, so that dated files compare exactly.
inline const TDateTime Today = EncodeDate(2026, 12, 12);

}  // namespace boretest

// ---- the program's scripts run in the drawing-program stand-in ------------------------------
#include <memory>
#include <vector>

#include "boreholes/LogScript.h"
#include "platform/cadhost/CadAutomation.h"
#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/CadEntity.h"
#include "platform/cadhost/CadHatch.h"
#include "platform/cadhost/CadScript.h"
#include "tests/support/TestSupport.h"

namespace boretest {

// A running stand-in that has carried out a script file the program wrote,
// with the program's own hatch patterns.
struct ScriptRun {
    std::shared_ptr<TAcadApplication> App = StartCadHost();
    std::vector<String> Notes;

    ScriptRun(const std::vector<String>& Lines, const String& ScriptFile)
    {
        SaveScriptFile(Lines, ScriptFile);
        TCadPatternTable patterns;
        patterns.LoadFromFile(testsupport::ProgramDir() + "/Support/lorvane.pat");
        TCadScriptOptions options;
        options.Patterns = &patterns;
        Notes = RunCadScript(*App, ScriptFile, options);
    }
    ~ScriptRun() { App->Revoke(); }
    ScriptRun(const ScriptRun&) = delete;
    ScriptRun& operator=(const ScriptRun&) = delete;
};

}  // namespace boretest
