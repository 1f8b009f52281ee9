// Serves an export of the embedded asset table (written by orvane-actifs-export)
// on a loopback port, with each entry's exact status, type and headers, as the
// program's private scheme would answer.
//   node serveur.mjs DOSSIER [PORT]
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

// Reads the manifest and every file into memory once.
async function chargerExport(dossier) {
  const manifeste = JSON.parse(await readFile(join(dossier, 'manifeste.json'), 'utf8'));
  const reponses = new Map();
  for (const entree of manifeste.entrees) {
    reponses.set(entree.cle, { ...entree, corps: await readFile(join(dossier, 'fichiers', entree.fichier)) });
  }
  return reponses;
}

// Starts the server; resolves to { origine, requetes, fermer }. `requetes` logs
// every request's method and path (with query). Paths that are not keys of the
// table get 404: the pages only reference their own files.
export async function servirExport(dossier, port = 0) {
  const reponses = await chargerExport(dossier);
  const requetes = [];
  const serveur = createServer((req, res) => {
    requetes.push({ methode: req.method, chemin: req.url });
    const chemin = new URL(req.url, 'http://localhost').pathname;
    const reponse = reponses.get(chemin);
    if (!reponse) {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('absent');
      return;
    }
    const entetes = { 'Content-Type': reponse.type, 'Content-Length': reponse.corps.length };
    for (const [nom, valeur] of reponse.entetes) entetes[nom] = valeur;
    res.writeHead(reponse.statut, entetes);
    res.end(req.method === 'HEAD' ? undefined : reponse.corps);
  });
  serveur.keepAliveTimeout = 1000;
  await new Promise((ok, ko) => {
    serveur.once('error', ko);
    serveur.listen(port, '127.0.0.1', ok);
  });
  return {
    origine: `http://localhost:${serveur.address().port}`,
    requetes,
    fermer: () => new Promise((ok) => {
      serveur.closeAllConnections();
      serveur.close(() => ok());
    }),
  };
}

if (import.meta.url === pathToFileURL(process.argv[1] ?? '').href) {
  const [dossier, port] = process.argv.slice(2);
  if (!dossier) {
    console.error('usage: node serveur.mjs DOSSIER [PORT]');
    process.exit(2);
  }
  const { origine } = await servirExport(dossier, Number(port ?? 0));
  console.log(origine);
}
