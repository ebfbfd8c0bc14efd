// The @tonejs/midi peer: read, or write (parse + encode the song again).
const fs = require("fs");
const { Midi } = require("@tonejs/midi");

const [task, path, out] = process.argv.slice(2);
const song = new Midi(fs.readFileSync(path));
if (task === "write")
  fs.writeFileSync(out, Buffer.from(song.toArray()));
