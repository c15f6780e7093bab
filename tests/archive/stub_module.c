/* An unpacking module that offers only RAROpenArchiveEx, for the tests of a
   module with missing entry points. It never opens anything. */
__attribute__((visibility("default"))) void* RAROpenArchiveEx(void* data) {
  (void)data;
  return 0;
}
