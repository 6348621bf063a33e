// Reads every row of one table through npm mdb-reader and prints the row count; the bench
// times this whole process.
// Usage: node mdb_reader_read_all.mjs PEERS_DIR FILE TABLE [PASSWORD]
import { createRequire } from "node:module";
import { readFileSync } from "node:fs";
import { pathToFileURL } from "node:url";
import path from "node:path";

const [peersDir, file, tableName, password] = process.argv.slice(2);
const require = createRequire(path.join(path.resolve(peersDir), "package.json"));
const { default: MDBReader } = await import(pathToFileURL(require.resolve("mdb-reader")).href);
const reader = new MDBReader(readFileSync(file), password ? { password } : {});
const rows = reader.getTable(tableName).getData();
process.stdout.write(`${rows.length}\n`);
