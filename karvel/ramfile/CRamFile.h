// CRamFile: a large file behind one big memory buffer, used in one of two
// modes at a time.
//
// Reading (ReadRF): the start of the file is loaded into the buffer; Read
// hands out bytes at any 64-bit file position, from the buffer when they lie
// in the loaded window, otherwise after loading a new window that starts at
// the asked position. Bytes past the end of the file read as zeros. A read
// larger than the buffer is served straight from the file. Reading never
// writes anything to the file it reads.
//
// Writing (OpenRF): Write, Format and Append collect output in the buffer,
// which is appended to the file whenever the next bytes would not fit, and
// at Flush and Close, which also commit the file to disk and close it. A record that does not fit an
// empty buffer goes to the file at once. When the file cannot be opened or
// takes fewer bytes than given, the call reports the failure and the bytes
// not written stay in the buffer for the next flush: nothing is dropped.
//
// ReadRF while writing flushes the pending output first; OpenRF while
// reading drops the window; Close('R') flushes and frees everything.
//
// One lock per object makes Read, Write, Format and Flush(1) safe against
// each other from several threads; the other calls belong to the thread
// that owns the object. Objects are not copied (a copy would share buffers
// and the lock).
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>

#include "karvel/Export.h"
#include "karvel/compat/FormatCheck.h"
#include "karvel/text/CTxt.h"

namespace karvel {

class KARVEL_API CRamFile {
 public:
  CRamFile();
  ~CRamFile();
  CRamFile(const CRamFile&) = delete;
  CRamFile& operator=(const CRamFile&) = delete;

  // Loads the start of `path` (up to `maxSize` bytes; 0 or less: 20,000,000)
  // for reading. Returns the buffer size; -1 with the reason in `err` when
  // the path is a folder, the file is empty, missing or cannot be read (or pending output cannot
  // be written), -2 when out of memory.
  int ReadRF(const char* path, CTxt& err, int maxSize = 0);
  // Copies `count` bytes from file position `pos` into `dst`. Returns
  // `count`; -1 when nothing is loaded for reading, -2 for a negative count
  // or a null `dst`, -3 when the file cannot be opened again, -4 when it
  // cannot be read at `pos` (a negative position included); the last two are
  // logged under "QVTR".
  int Read(void* dst, int count, std::int64_t pos);

  // Prepares writing to `path` with a buffer of `size` bytes (below 1:
  // 20,000,000; at least 1,000,000; a larger buffer from earlier use is kept).
  // With `append` 0 the file is emptied first. 0; -1 with the reason in
  // `err` when the file cannot be opened (or pending output for the earlier
  // file cannot be written), -2 when out of memory.
  int OpenRF(const char* path, CTxt& err, int size = 0, int append = 0);
  // Collects `count` bytes. Returns `count`, or -1 when not open for writing,
  // for a negative count, or when the output could not be written (the
  // bytes are then not taken).
  int Write(const void* src, int count);
  // Formats with the printf rules and writes the result; Write's result.
  int Format(const char* format, ...) KARVEL_PRINTF(2, 3);
  int FormatV(const char* format, va_list args) KARVEL_PRINTF(2, 0);
  // Writes the whole content of the file `path`. Its size; 0 for an empty
  // file; -1 when it cannot be found, -2 when out of memory, -3 when it cannot
  // be read (or is 2 GiB or larger) or written.
  int Append(const char* path);
  // Makes the append buffer at least `size` bytes. The append size, or -2
  // when out of memory (the old buffer stays).
  int SetAppendSize(int size);

  // Writes the collected bytes to the file and commits them; `lock` 1 takes
  // the lock. 0, or -1 when the file cannot be opened or written (logged;
  // what was not written stays buffered).
  int Flush(int lock = 1);
  // Flush(1); with `mode` 'R' also Reset(). Flush's result.
  int Close(char mode = 'R');
  // Frees the buffers and forgets the file, the offsets and the mode.
  void Reset();
  // 1 when a buffer exists and the object is open for writing or reading.
  int IsOpen() const;

  // The offset: in writing the position in the buffer, in reading the sum
  // of the bytes read. IncrOffset adds `n` and returns the new offset, but
  // only when that stays within 0 ... the write capacity in writing, 0 ...
  // the file's size in reading, and 0 when neither: a move outside is
  // refused, the offset unchanged and returned, so no later Write or Flush
  // reaches outside the buffer.
  std::int64_t IncrOffset(std::int64_t n);
  std::int64_t GetCurrOffset() const { return m_nCurrOffset; }
  // The file's size at ReadRF.
  std::int64_t GetNumBySizeAll() const { return m_nSizeAll; }
  unsigned char* GetRamPtr() { return m_pRam.get(); }
  const char* GetRamFilename() const { return m_txtFile; }
  void SetFilename(const char* path) { m_txtFile = path; }

 private:
  bool Writing() const { return m_nWriteSize > 0; }
  bool Reading() const { return !Writing() && m_pRam && m_nRamSize > 0 && m_nSizeAll > 0; }
  void ForgetLoaded();
  void ForgetWindow();
  int SeekError(std::int64_t pos) const;
  bool MakeRam(int size);
  int FlushLocked(bool commit);
  int WriteLocked(const void* src, int count);
  // Appends to the file (opened when it is not), and with `commit` commits
  // and closes it: the bytes it took, and whether all went well.
  struct Written {
    std::size_t bytes;
    bool ok;
  };
  Written WriteToFile(const void* src, std::size_t count, bool commit);

  std::unique_ptr<unsigned char[]> m_pRam;  // m_nRamSize bytes and a terminating zero
  CTxt m_txtFile;
  std::unique_ptr<char[]> m_pFormatBuf;  // Format's buffer, made at the first use
  std::FILE* m_pFile = nullptr;          // the file opened by OpenRF, until the next flush
  std::int64_t m_nCurrOffset = 0;
  int m_nLen = 0;  // bytes in the window
  std::int64_t m_nSizeAll = 0;
  std::int64_t m_nWinStart = 0;  // file position of the window's first byte
  std::int64_t m_nWinEnd = -1;   // and of its last loaded byte
  int m_nWriteSize = 0;          // write capacity; 0: not open for writing
  int m_nRamSize = 0;
  std::mutex m_cs;
  std::unique_ptr<unsigned char[]> m_pAppendBuf;  // m_nAppendSize bytes and 16 more
  int m_nAppendSize = 0;
};

}  // namespace karvel
