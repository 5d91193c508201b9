#pragma once
// A text the main window shows (a label, a panel's caption, a status panel):
// kept by whoever writes it and pushed at once to the control showing it.

#include <functional>
#include <ostream>

#include "platform/rtl/System.h"

// Assigned like a string; each change is pushed to the control showing it.
class TShownText {
public:
    TShownText(const char* Initial) : FText(Initial) {}
    TShownText(const TShownText&) = delete;
    TShownText& operator=(const TShownText& Other) { return *this = Other.FText; }
    TShownText& operator=(const char* Value) { return *this = String(Value); }
    TShownText& operator=(const String& Value)
    {
        if (FText == Value) return *this;
        FText = Value;
        if (OnChange) OnChange(FText);
        return *this;
    }
    operator const String&() const { return FText; }
    const String& Text() const { return FText; }
    // The control that shows the text; told each change.
    std::function<void(const String&)> OnChange;

    friend bool operator==(const TShownText& A, const String& B) { return A.FText == B; }
    friend bool operator==(const TShownText& A, const char* B) { return A.FText == B; }
    friend String operator+(const TShownText& A, const String& B) { return A.FText + B; }
    friend String operator+(const TShownText& A, const char* B) { return A.FText + B; }
    friend String operator+(const String& A, const TShownText& B) { return A + B.FText; }
    friend String operator+(const char* A, const TShownText& B) { return A + B.FText; }
    friend std::ostream& operator<<(std::ostream& Out, const TShownText& T) { return Out << T.FText; }

private:
    String FText;
};
