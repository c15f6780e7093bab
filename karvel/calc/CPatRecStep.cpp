/*
 * Turns one definition line into a step and supplies the step's out-of-line evaluation.
 * InitFromTxt splits the line into fields and walks them through the states operation, object,
 * condition and operands, while AddOperand makes each operand field a value the step owns. Names
 * are looked up in the owning CPatRec, so m_pPatRec has to be set before parsing, and a reference
 * resolves only to a step the owner already holds. References are kept as pointers, so a read sees
 * the result the referenced step has at that moment.
 */
#include "karvel/calc/CPatRecStep.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "karvel/base/Fields.h"
#include "karvel/base/TextHelpers.h"
#include "karvel/calc/CPatRec.h"

namespace karvel {

namespace {

// Has to stay equal to CDataValue::kNoValue: CondHolds and CalcWith recognise a missing value by
// an exact ==.
constexpr float kNoValue = 1e9f;

template <typename Enum>
struct Keyword {
  const char* word;
  Enum value;
};

constexpr std::array<Keyword<PatRecOp>, 6> kOps{{{"Check", PatRecOpCheck},
                                                 {"Scan", PatRecOpScan},
                                                 {"Calc", PatRecOpCalc},
                                                 {"SetOutput", PatRecOpSetOutput},
                                                 {"TimeDifference", PatRecOpTimeDiff},
                                                 {"TimeDifferenceNow", PatRecOpTimeDiffNow}}};

constexpr std::array<Keyword<PatRecObj>, 6> kObjects{{{"Value", PatRecObjValue},
                                                      {"ValueNow", PatRecObjValueNow},
                                                      {"Points", PatRecObjPoints},
                                                      {"Time", PatRecObjTime},
                                                      {"PivotMin", PatRecObjPivotMin},
                                                      {"PivotMax", PatRecObjPivotMax}}};

// The comparisons serve Check, Scan and Calc; the four arithmetic signs compute only in CalcWith,
// and CondHolds gives 0 for them.
constexpr std::array<Keyword<PatRecCond>, 16> kConds{{{">", PatRecCondGT},
                                                      {"GT", PatRecCondGT},
                                                      {"GE", PatRecCondGE},
                                                      {">=", PatRecCondGE},
                                                      {"EQ", PatRecCondEQ},
                                                      {"=", PatRecCondEQ},
                                                      {"LE", PatRecCondLE},
                                                      {"<=", PatRecCondLE},
                                                      {"LT", PatRecCondLT},
                                                      {"<", PatRecCondLT},
                                                      {"Range", PatRecCondRange},
                                                      {"NoRange", PatRecCondNoRange},
                                                      {"+", PatRecCondAdd},
                                                      {"-", PatRecCondSub},
                                                      {"*", PatRecCondMul},
                                                      {"/", PatRecCondDiv}}};

// Returns the first match in table order. 0 stands for "not found", so no table row may carry the
// value 0.
template <typename Enum, std::size_t N>
Enum Lookup(const std::array<Keyword<Enum>, N>& words, const char* text) {
  if (!text) return static_cast<Enum>(0);
  for (const auto& k : words)
    if (CompareText(text, k.word, 1) == 0) return k.value;
  return static_cast<Enum>(0);
}

// Filler words are dropped in every parser state, so they only aid reading: "Scan Value Back Until
// < 10" is parsed as Scan, Value, <, 10.
bool IsFiller(const char* field) {
  static constexpr const char* kFillers[] = {"For", "To", "Until", "=", "Back", "Backward"};
  return std::any_of(std::begin(kFillers), std::end(kFillers),
                     [field](const char* w) { return CompareText(field, w, 1) == 0; });
}

bool IsForward(const char* field) { return CompareText(field, "Fwd", 1) == 0 || CompareText(field, "Forward", 1) == 0; }

// The line split at blanks, after tabs became blanks.
std::vector<std::string> Fields(const char* line) {
  std::string text(line);
  std::replace(text.begin(), text.end(), '\t', ' ');
  std::vector<std::string> fields;
  const int count = FieldCount(text.c_str(), ' ');
  // As long as the whole line plus a terminator, so that even a line of one single field fits.
  std::string field(text.size() + 1, '\0');
  for (int n = 1; n <= count; ++n) {
    const int length = strfld(text.c_str(), ' ', n, n, field.data(), static_cast<int>(field.size()));
    // Neighbouring blanks yield empty fields; dropping them keeps the parser's states in step with
    // the words.
    if (length > 0) fields.emplace_back(field.data(), static_cast<std::size_t>(length));
  }
  return fields;
}

}  // namespace

// The array holds untyped pointers, hence the cast before delete. m_pRef is not deleted here, as
// the steps belong to the CPatRec.
CPatRecStep::~CPatRecStep() {
  for (int i = 0; i < m_arrVal.GetSize(); ++i) delete static_cast<CDataValue*>(m_arrVal.GetAt(i));
}

PatRecCond CPatRecStep::GetPatRecCondFromTxt(const char* text) { return Lookup(kConds, text); }
PatRecOp CPatRecStep::GetPatRecOpFromTxt(const char* text) { return Lookup(kOps, text); }
PatRecObj CPatRecStep::GetPatRecObjFromTxt(const char* text) {
  // The first character alone decides; whether such a step exists is checked by InitFromTxt.
  if (text && text[0] == '$') return PatRecObjStep;
  return Lookup(kObjects, text);
}

int CPatRecStep::InitFromTxt(const char* line, CTxt& err) {
  err.Empty();
  const char* start = line ? line : "";
  while (*start == ' ' || *start == '\t' || *start == '\r' || *start == '\n') ++start;
  // A null line also ends here, before a std::string would be built from it.
  if (!*start || *start == ';') return 1;
  std::string text(line);
  std::replace(text.begin(), text.end(), '\t', ' ');
  const char* def = text.c_str();

  enum class State { kOperation, kObject, kCondition, kOperands } state = State::kOperation;
  for (const std::string& f : Fields(def)) {
    const char* field = f.c_str();
    if (IsFiller(field)) continue;
    if (IsForward(field)) {
      m_nOpt |= kOptForward;
      continue;
    }
    switch (state) {
      case State::kOperation:
        if (field[0] == '$') {
          if (m_pPatRec->FindStepName(field) || CPatRec::IsReservedStepName(field)) {
            err.Format("Name '%s' already used in %s", field, def);
            return -6;
          }
          // The state stays at kOperation, since the operation is still to come after the name.
          m_txtName = field;
          break;
        }
        m_nOp = GetPatRecOpFromTxt(field);
        if (m_nOp == PatRecOpNone) {
          err.Format("Unknown Operation '%s' in %s", field, def);
          return -1;
        }
        // SetOutput has no object or condition: in "SetOutput 5" the 5 is already operand 0.
        state = m_nOp == PatRecOpSetOutput ? State::kOperands : State::kObject;
        break;
      case State::kObject:
        m_nObj = GetPatRecObjFromTxt(field);
        if (m_nObj == PatRecObjNone) {
          err.Format("Unknown Object '%s' in %s", field, def);
          return -2;
        }
        state = State::kCondition;
        // Pivots take neighbour counts instead of a condition. The option has to be set before the
        // operands are read, because AddOperand then turns time spans into bars.
        if (m_nObj == PatRecObjPivotMin || m_nObj == PatRecObjPivotMax) {
          m_nOpt |= kOptTimeSpans;
          state = State::kOperands;
        }
        if (m_nObj == PatRecObjStep) {
          m_pRef = m_pPatRec->FindStepName(field);
          // A reserved name leaves m_pRef null, so GetObjVal reads no value for it.
          if (!m_pRef && !CPatRec::IsReservedStepName(field)) {
            err.Format("Unknown Step Reference '%s' in %s", field, def);
            return -5;
          }
        }
        // Time differences take no condition either; this overrides the state chosen above and so
        // has to come last.
        if (m_nOp == PatRecOpTimeDiff || m_nOp == PatRecOpTimeDiffNow) state = State::kOperands;
        break;
      case State::kCondition:
        m_nCond = GetPatRecCondFromTxt(field);
        if (m_nCond == PatRecCondNone) {
          err.Format("Unknown Condition '%s' in %s", field, def);
          return -3;
        }
        state = State::kOperands;
        break;
      case State::kOperands:
        if (const int result = AddOperand(field, def, err); result != 0) return result;
        break;
    }
  }
  // A line may end in any state, and what it lacks keeps its default: "Check Value" parses, but
  // its check fails for want of operand 0.
  return 0;
}

int CPatRecStep::AddOperand(const char* field, const char* line, CTxt& err) {
  // Frees the value on every error return below.
  auto value = std::make_unique<CDataValue>();
  // References first: a step name may hold "Sec" or "Min".
  if (field[0] == '$') {
    CPatRecStep* step = m_pPatRec->FindStepName(field);
    if (!step && !CPatRec::IsReservedStepName(field)) {
      err.Format("Name '%s' not defined in %s", field, line);
      return -6;
    }
    value->SetPtr(step);
  } else if (m_nObj == PatRecObjTime) {
    // For the Time object this comes before the Sec/Min test, so an operand is a time of day,
    // never a span.
    const int hhmmss = CNVXDateTime::GetTimeAlpha(field);
    if (hhmmss < 0) {
      err.Format("Invalid Time Value in '%s' in %s", field, line);
      return -4;
    }
    value->SetIntVal(hhmmss);
  } else if (SearchNoCase(field, "Sec") >= 0 || SearchNoCase(field, "Min") >= 0) {
    // Only the leading whole number counts. The wide type holds the product with 60, and the clamp
    // keeps both the value and its negation within int.
    long long seconds = std::atoi(field);
    if (SearchNoCase(field, "Sec") < 0) seconds *= 60;
    seconds = std::clamp<long long>(seconds, -INT_MAX, INT_MAX);
    // TranslateScope takes negative numbers as seconds, hence the sign: "30Min" becomes -1800,
    // which is 6 bars at a bar length of 300. The conversion happens once, here, so the owner's
    // bar lengths have to be set before parsing.
    if (m_nOpt & kOptTimeSpans) seconds = m_pPatRec->TranslateScope(static_cast<int>(-seconds));
    value->SetFloatVal(static_cast<float>(seconds));
  } else {
    value->SetFloatVal(static_cast<float>(std::atof(field)));
  }
  if (m_arrVal.Add(value.get()) < 0) {
    err.Format("Out of memory for an operand in %s", line);
    return -7;
  }
  // Released only after Add succeeded; otherwise the value would leak when Add fails.
  static_cast<void>(value.release());  // owned by m_arrVal now
  return 0;
}

// Takes what GetFloatVal does not read in place, such as the integer times of day. These stay
// exact as floats, 235959 being far below 2^24.
float CPatRecStep::OtherFloatVal(const CDataValue& value) {
  if (!value.IsFilled()) return kNoValue;
  if (value.m_wFlags & CDataValue::kPtr) {
    const auto* step = static_cast<const CPatRecStep*>(value.GetValPtr());
    return step ? step->m_fResult : kNoValue;
  }
  return value.GetFloatVal();
}

// Shares CondHolds with CPatRec::CheckStep, so both judge a value alike; m_fResult is left as it
// is.
int CPatRecStep::CheckCond(int i) { return CondHolds(m_pPatRec->GetObjVal(this, i)); }

// When the object value or operand 0 is missing, CalcWith returns before touching m_fResult, so
// the result of an earlier run remains.
int CPatRecStep::CalcStep() { return CalcWith(m_pPatRec->GetObjVal(this, -1)); }

}  // namespace karvel
