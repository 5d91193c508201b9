#pragma once
// The object side of a stored layout. An object that lets a storage
// component save the user's arrangement of it (column order, widths, sorting,
// grouping, filters) hands out its layout as named property values and takes
// them back; an object that holds such objects also says which children it
// has, and makes or drops children that a stored layout names or lacks.
// Both grids implement these; no component of the program drives them, so
// they fix only what each object answers.

#include "platform/classes/Strings.h"
#include "platform/ole/Variant.h"

class IcxStoredObject {
public:
    virtual ~IcxStoredObject() = default;
    // The name under which the object is stored.
    virtual String GetObjectName() = 0;
    // Appends the names of the stored properties, in the order they are
    // restored; True.
    virtual bool GetProperties(TStrings* AProperties) = 0;
    virtual void GetPropertyValue(const String& AName, Variant& AValue) = 0;
    virtual void SetPropertyValue(const String& AName, const Variant& AValue) = 0;
};

class IcxStoredParent {
public:
    virtual ~IcxStoredParent() = default;
    // Makes a child that a stored layout holds but the object lacks now.
    virtual TObject* CreateChild(const String& AObjectName, const String& AClassName) = 0;
    // Removes a child that the stored layout does not hold.
    virtual void DeleteChild(const String& AObjectName, TObject* AObject) = 0;
    virtual void GetChildren(TStringList* AChildren) = 0;
};
