#pragma once
// What the automation objects of the drawing stand-in share among themselves.

#include <memory>
#include <vector>

#include "platform/cadhost/CadAutomation.h"

class TCadEntity;

// Points travel as arrays of Doubles (x, y, z); a two-element array is a
// point at height 0.
TCadPoint PointFromVariant(const Variant& V);
Variant VariantFromPoint(const TCadPoint& P);
// Numbers that go into the drawing are finite: a drawing holding one that
// is not would be saved as a file no reader takes back.
std::vector<double> DoublesFromVariant(const Variant& V);
double FiniteFromVariant(const Variant& V);
// An array of Doubles; an empty one has the bounds 0..-1.
Variant VariantFromDoubles(const std::vector<double>& Values);

// The automation object for an entity of Doc, of the class its kind answers to.
Variant WrapCadEntity(const std::shared_ptr<TCadEntity>& Entity, const std::shared_ptr<TAcadDocument>& Doc);
// The entity behind an automation object the stand-in handed out; raises
// when the object is something else or was erased.
std::shared_ptr<TCadEntity> EntityFromVariant(const Variant& V);

// Raised for a name that is not in a collection.
[[noreturn]] void RaiseKeyNotFound(const String& Name);
