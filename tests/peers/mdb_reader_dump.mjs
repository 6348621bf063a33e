// Prints one table of a Jet database through npm mdb-reader, in varnelo-bank's dump format
// (TSV, \N for null, backslash escapes), so the cross-check can compare it byte for byte.
// Usage: node mdb_reader_dump.mjs PEERS_DIR FILE TABLE [PASSWORD]
//        node mdb_reader_dump.mjs PEERS_DIR FILE --password   (prints the stored password)
import { createRequire } from "node:module";
import { readFileSync } from "node:fs";
import { pathToFileURL } from "node:url";
import path from "node:path";

const [peersDir, file, tableName, password] = process.argv.slice(2);
const require = createRequire(path.join(path.resolve(peersDir), "package.json"));
const { default: MDBReader } = await import(pathToFileURL(require.resolve("mdb-reader")).href);

const escape = (text) =>
    text.replace(/\\/g, "\\\\").replace(/\t/g, "\\t").replace(/\n/g, "\\n").replace(/\r/g, "\\r");
const field = (value) => {
    if (value === null || value === undefined) return "\\N";
    if (typeof value === "string") return escape(value);
    return String(value);
};

const reader = new MDBReader(readFileSync(file), password ? { password } : {});
if (tableName === "--password") {
    process.stdout.write((reader.getPassword() ?? "") + "\n");
    process.exit(0);
}
const table = reader.getTable(tableName);
const names = table.getColumnNames();
// A Date/Time Extended value comes as "YYYY.MM.DD HH:MM:SS.nnnnnnnnn" (in the local time zone's
// year: the test runs node with TZ=UTC); dump writes "YYYY-MM-DD HH:MM:SS.fffffff".
const extended = new Set(
    table.getColumns().filter((c) => c.type === "datetimextended").map((c) => c.name));
const value = (row, name) =>
    extended.has(name) && row[name] !== null
        ? row[name].replace(/^(\d+)\.(\d\d)\.(\d\d)/, "$1-$2-$3").slice(0, -2)
        : row[name];
const lines = [names.map(escape).join("\t")];
for (const row of table.getData()) lines.push(names.map((n) => field(value(row, n))).join("\t"));
process.stdout.write(lines.join("\n") + "\n");
