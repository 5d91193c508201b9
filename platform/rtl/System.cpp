/*
 * Derives bare class names from run-time type information through the C++ ABI demangler, and
 * raises EAbort on request.
 */
#include "platform/rtl/System.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <typeinfo>

String TObject::ClassName() const
{
    return ClassNameOf(typeid(*this));
}

String ClassNameOf(const std::type_info& Type)
{
    const char* mangled = Type.name();
    int status = 0;
    // The demangler allocates its result with malloc, hence free as the deleter.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    String full = (status == 0 && name) ? String(name.get()) : String(mangled);
    // Drop namespaces and template arguments: class names are shown and compared bare.
    auto lt = full.find('<');
    // Cut before the search for "::", which could otherwise hit inside the arguments:
    // "a::TList<b::TItem>" becomes "a::TList", then "TList".
    if (lt != String::npos) full.erase(lt);
    auto colon = full.rfind("::");
    if (colon != String::npos) full.erase(0, colon + 2);
    return full;
}

#include "platform/rtl/Exceptions.h"

void Abort()
{
    throw EAbort("Operation aborted");
}
