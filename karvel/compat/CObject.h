// CObject: the common base of the library's framework-style classes. It gives
// run-time class information (GetRuntimeClass, IsKindOf) and the virtual
// Serialize, AssertValid and Dump operations, which do nothing here.
//
// A class with its own run-time class record writes KARVEL_DECLARE_DYNAMIC(X)
// in its body and KARVEL_IMPLEMENT_DYNAMIC(X, Base) in its source file, inside
// namespace karvel; KARVEL_RUNTIME_CLASS(X) is then the address of its record.
//
// Objects are not copyable through the base: a class that can be duplicated
// says so itself (the library's containers use explicit Copy operations).
#pragma once

#include "karvel/Export.h"
#include "karvel/compat/CArchive.h"
#include "karvel/compat/CDumpContext.h"
#include "karvel/compat/CRuntimeClass.h"

#define KARVEL_RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define KARVEL_DECLARE_DYNAMIC(class_name)                \
 public:                                                  \
  static const ::karvel::CRuntimeClass class##class_name; \
  const ::karvel::CRuntimeClass* GetRuntimeClass() const override;

#define KARVEL_IMPLEMENT_DYNAMIC(class_name, base_name)                                                             \
  const ::karvel::CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class_name)), \
                                                                 0xFFFFu, KARVEL_RUNTIME_CLASS(base_name)};         \
  const ::karvel::CRuntimeClass* class_name::GetRuntimeClass() const { return KARVEL_RUNTIME_CLASS(class_name); }

namespace karvel {

class KARVEL_API CObject {
 public:
  // The virtual operations, in this order.
  // The record of the object's own class ("CObject" here, with no base).
  virtual const CRuntimeClass* GetRuntimeClass() const;
  virtual ~CObject() = default;
  // Writing to or reading from an archive: nothing.
  virtual void Serialize(CArchive& ar);
  // Checks of the object's state: nothing.
  virtual void AssertValid() const;
  // Diagnostic listing: nothing.
  virtual void Dump(CDumpContext& dc) const;

  // True when the object's class is `pClass` or derives from it.
  bool IsKindOf(const CRuntimeClass* pClass) const;

  static const CRuntimeClass classCObject;

  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;

 protected:
  CObject() = default;
};

}  // namespace karvel
