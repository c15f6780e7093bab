/*
 * Supplies the root class record, whose null base ends the IsDerivedFrom walk, and the empty
 * default operations.
 */
#include "karvel/compat/CObject.h"

namespace karvel {

const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFFu, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

void CObject::Serialize(CArchive&) {}

void CObject::AssertValid() const {}

void CObject::Dump(CDumpContext&) const {}

// The virtual call starts the walk at the object's own record, even through a base pointer.
bool CObject::IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }

}  // namespace karvel
