#pragma once

// The flash player's file callbacks, supplied by the program that links the player: every file
// the player opens by name comes through them, read whole into memory at open.

/// Opens name (the mode is ignored) and reads it whole; the record, or null when the file cannot
/// be opened. The record is freed by fs_close_func.
void* fs_open_func(const char* name, const char* mode);

/// Copies at most count bytes from the current position; returns the bytes copied (0 for null).
int fs_read_func(void* destination, int count, void* record);

/// Writes nothing (the files are read-only); returns 0.
int fs_write_func(const void* source, int count, void* record);

/// Moves to position when it lies from 0 to the size and returns 0; a position outside leaves
/// the record unchanged and returns -1; 4 for a null record.
int fs_seek_func(int position, void* record);

/// Moves to the end; returns 0, or 4 for a null record.
int fs_seek_to_end_func(void* record);

/// The position, or -1 for a null record.
int fs_tell_func(const void* record);

/// True at or beyond the end, and for a null record.
bool fs_get_eof_func(void* record);

/// Frees the record and its data (null is ignored); returns 0.
int fs_close_func(void* record);

/// The font file of a movie font name and style, written to file (fileSize bytes, a 256-byte
/// buffer in practice); false when the name maps to no existing file.
bool get_fontfile(const char* name, bool bold, bool italic, char* file, int fileSize);
