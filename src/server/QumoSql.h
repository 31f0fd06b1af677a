// What the client's statement texts share.
#pragma once

// A time column as the server's time text "%Y-%m-%dT%H:%M:%S" (null stays
// null).
#define QUMO_TIME(column) "to_char(" column ", 'YYYY-MM-DD\"T\"HH24:MI:SS')"
