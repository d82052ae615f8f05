/* The registry calls the settings store makes, with the semantics of their Windows namesakes:
 * keys under HKEY_CURRENT_USER, "\"-separated paths, values with a type and raw bytes (REG_SZ
 * holds UTF-16 text with its terminating NUL). Backed by the store of RegistryStore.h. */
#ifndef MENSOR_WINREGISTRY_H
#define MENSOR_WINREGISTRY_H

#include <stdint.h>
#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct RegKeyHandle* HKEY;
typedef long LSTATUS;

#define HKEY_CURRENT_USER ((HKEY)(uintptr_t)0x80000001u)

#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_MORE_DATA 234L
#define ERROR_CANTOPEN 1011L
#define ERROR_CANTWRITE 1013L

#define KEY_READ 0x20019u
#define KEY_ALL_ACCESS 0xF003Fu
#define REG_OPTION_NON_VOLATILE 0u
#define REG_SZ 1u
#define REG_CREATED_NEW_KEY 1u
#define REG_OPENED_EXISTING_KEY 2u

LSTATUS RegOpenKeyExW(HKEY key, const wchar_t* subKey, uint32_t options, uint32_t access,
                      HKEY* result);
LSTATUS RegCreateKeyExW(HKEY key, const wchar_t* subKey, uint32_t reserved, wchar_t* keyClass,
                        uint32_t options, uint32_t access, void* security, HKEY* result,
                        uint32_t* disposition);
/* data may be null to ask for the size; *size is the buffer size in bytes on entry and the
 * value's size on return. ERROR_MORE_DATA when the buffer is too small. */
LSTATUS RegQueryValueExW(HKEY key, const wchar_t* valueName, uint32_t* reserved, uint32_t* type,
                         uint8_t* data, uint32_t* size);
LSTATUS RegSetValueExW(HKEY key, const wchar_t* valueName, uint32_t reserved, uint32_t type,
                       const uint8_t* data, uint32_t size);
LSTATUS RegDeleteValueW(HKEY key, const wchar_t* valueName);
LSTATUS RegCloseKey(HKEY key);

/* Additions of this stand-in, without a Windows namesake (a transacted registry serves there). */

/* Writes a default: only when the key holds no value of that name, or one of more than
 * readableBytes bytes (which a read of that size cannot take). The check and the write are one
 * step, so a default never replaces a value another process has just written. Returns
 * ERROR_SUCCESS also when the value was kept and nothing was written. */
LSTATUS RegSetDefaultValueW(HKEY key, const wchar_t* valueName, uint32_t type, const uint8_t* data,
                            uint32_t size, uint32_t readableBytes);
/* Until RegEndSnapshot, every read of this process sees the store as it was at the first read,
 * and the writes join one transaction committed by RegEndSnapshot. Other processes' writes wait
 * (or, when the store cannot be written, are simply not seen) meanwhile; keep it short. Every
 * RegBeginSnapshot, whatever it returned, is matched by one RegEndSnapshot; one begun inside
 * another joins it. */
LSTATUS RegBeginSnapshot(void);
/* The same for reads alone: no write lock is taken, so other processes' writes go on meanwhile
 * (and are not seen). A write inside it may fail; one begun inside another joins it. Ended by
 * RegEndSnapshot. */
LSTATUS RegBeginReadSnapshot(void);
LSTATUS RegEndSnapshot(void);

#ifdef __cplusplus
}
#endif

#endif
