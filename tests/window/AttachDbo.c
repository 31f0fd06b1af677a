/* A SQLite extension for the window tests: the SQLite ODBC driver loads it
   by its LoadExt property, and it attaches the "dbo.db" file beside the
   main database as the schema "dbo", which the procurement tables live
   in on a real server. A connection string cannot attach a file itself. */
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include <string.h>

#ifdef _WIN32
__declspec(dllexport)
#endif
int sqlite3_extension_init(sqlite3* db, char** error, const sqlite3_api_routines* api) {
    SQLITE_EXTENSION_INIT2(api);
    const char* main = sqlite3_db_filename(db, "main");
    if (!main || !*main) return SQLITE_OK;
    const char* slash = strrchr(main, '/');
    const int folder = slash ? (int)(slash - main) + 1 : 0;
    char* sql = sqlite3_mprintf("ATTACH DATABASE '%.*qdbo.db' AS dbo", folder, main);
    if (!sql) return SQLITE_NOMEM;
    const int rc = sqlite3_exec(db, sql, 0, 0, error);
    sqlite3_free(sql);
    return rc;
}
