// A static file server for the page: node web/serve.js FOLDER [PORT] [--cors]
// --cors lets pages of any origin fetch the files, as a remote host for the documents must
// (the game's GET carries a Content-Type header, so the browser asks first with OPTIONS).
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const args = process.argv.slice(2);
const cors = args.includes('--cors');
const [folder, port = '8080'] = args.filter((a) => a !== '--cors');
const root = path.resolve(folder);
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
  '.data': 'application/octet-stream',
};

const server = http.createServer((req, res) => {
  if (cors) {
    res.setHeader('Access-Control-Allow-Origin', '*');
    res.setHeader('Access-Control-Allow-Headers', 'Content-Type');
    res.setHeader('Access-Control-Allow-Methods', 'GET');
  }
  if (req.method === 'OPTIONS') return res.writeHead(204).end();
  const url = new URL(req.url, 'http://localhost');
  let file = path.join(root, decodeURIComponent(url.pathname));
  if (!file.startsWith(root)) return res.writeHead(403).end();
  if (file.endsWith(path.sep)) file = path.join(file, 'index.html');
  fs.readFile(file, (err, body) => {
    if (err) return res.writeHead(404).end('not found');
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' });
    res.end(body);
  });
});
server.listen(Number(port), '127.0.0.1', () =>
  console.log(`serving ${root} at http://localhost:${server.address().port}/ (Ctrl+C stops it)`));
