// The registry's data sets: owned value sets of the chart windows.
#include "karvel/graph/CNVXGraph.h"
#include "karvel/values/CDataValueSet.h"

namespace karvel {

void CNVXGraph::ReleaseData() {
  for (int i = 0; i < m_arrData.GetSize(); ++i) delete static_cast<CDataValueSet*>(m_arrData.GetAt(i));
  m_arrData.RemoveAll();
}

}  // namespace karvel
