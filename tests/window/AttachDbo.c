/* Preloaded into the program by the procurement window test: it registers
   an automatic SQLite extension, so that a database whose folder holds a
   "dbo.db" file gets that file attached as the schema "dbo", which the
   procurement tables live in on a real server. A connection string cannot
   attach a file itself, and the program refuses one that names an
   extension library for the driver to load. */
#include <sqlite3.h>
#include <string.h>
#include <unistd.h>

static int AttachBeside(sqlite3* db, char** error, const struct sqlite3_api_routines* api) {
    (void)api;
    const char* main = sqlite3_db_filename(db, "main");
    if (!main || !*main) return SQLITE_OK;
    const char* slash = strrchr(main, '/');
    const int folder = slash ? (int)(slash - main) + 1 : 0;
    if (strcmp(main + folder, "dbo.db") == 0) return SQLITE_OK;
    char* beside = sqlite3_mprintf("%.*sdbo.db", folder, main);
    if (!beside) return SQLITE_NOMEM;
    int rc = SQLITE_OK;
    /* Only where the test put one: every other database stays as it is. */
    if (access(beside, R_OK) == 0) {
        char* sql = sqlite3_mprintf("ATTACH DATABASE %Q AS dbo", beside);
        rc = sql ? sqlite3_exec(db, sql, 0, 0, error) : SQLITE_NOMEM;
        sqlite3_free(sql);
    }
    sqlite3_free(beside);
    return rc;
}

__attribute__((constructor)) static void Register(void) {
    sqlite3_auto_extension((void (*)(void))(void*)AttachBeside);
}
