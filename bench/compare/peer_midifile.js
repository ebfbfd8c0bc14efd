// The midi-file peer: read, or write (parse + write the bytes back).
const fs = require("fs");
const { parseMidi, writeMidi } = require("midi-file");

const [task, path, out] = process.argv.slice(2);
const song = parseMidi(fs.readFileSync(path));
if (task === "write")
  fs.writeFileSync(out, Buffer.from(writeMidi(song)));
