#include "karvel/nodes/PlainNodeAttr.h"

#include "karvel/nodes/detail/MarkupText.h"

namespace karvel {

PlainNodeAttr::PlainNodeAttr(const char* name, const char* value) {
  m_txtName.SetTxt(name);
  m_txtValue.SetTxt(value);
}

PlainNodeAttr::PlainNodeAttr(const PlainNodeAttr& src) { *this = src; }

PlainNodeAttr& PlainNodeAttr::operator=(const PlainNodeAttr& src) {
  m_txtName = src.m_txtName;
  m_txtValue = src.m_txtValue;
  return *this;
}

int PlainNodeAttr::SaveAttr(std::string& buf, int /*level*/, int /*index*/) const {
  const std::size_t start = buf.size();
  buf += ' ';
  buf.append(m_txtName.GetData() ? m_txtName.GetData() : "", static_cast<std::size_t>(m_txtName.GetLength()));
  buf += "=\"";
  AppendMarkupEscaped(
      buf, {m_txtValue.GetData() ? m_txtValue.GetData() : "", static_cast<std::size_t>(m_txtValue.GetLength())}, false);
  buf += '"';
  return static_cast<int>(buf.size() - start);
}

}  // namespace karvel
