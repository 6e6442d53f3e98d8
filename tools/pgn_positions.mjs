// Positions with their game's result, from PGN files, for tuning the modern evaluation: one
// line "FEN [result] score" per position, the result from White's side (1.0, 0.5, 0.0), and
// the score the search gave the move that led to the position, in centipawns from White's
// side (mates and larger scores as +-2000), when the move's comment has one ("{+0.25/12 ...}",
// from the mover's side, as the referee writes them).
//
//   node tools/pgn_positions.mjs [--chessops DIR] [--skip N] GAMES.pgn... > positions.txt
//
// Reads the PGNs with chessops (by default the copy the match referee installs); leaves out
// the first N plies of each game (default 8), games without a result and positions after the
// fifty-move count passes 80 (shuffling without progress says little about the result).
import { readFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';

const args = process.argv.slice(2);
let chessopsDir = '/work/match/node_modules/chessops';
let skip = 8;
const files = [];
for (let i = 0; i < args.length; i++) {
    if (args[i] === '--chessops') chessopsDir = args[++i];
    else if (args[i] === '--skip') skip = Number(args[++i]);
    else files.push(args[i]);
}
if (files.length === 0) {
    console.error('usage: node pgn_positions.mjs [--chessops DIR] [--skip N] GAMES.pgn...');
    process.exit(2);
}

const load = (name) => import(pathToFileURL(`${chessopsDir}/dist/esm/${name}.js`).href);
const { parsePgn, startingPosition } = await load('pgn');
const { parseSan } = await load('san');
const { makeFen } = await load('fen');

const RESULTS = { '1-0': '1.0', '0-1': '0.0', '1/2-1/2': '0.5' };
const SCORE_CAP = 2000;

// The mover's score of a move comment, in centipawns, or null.
function moverScore(comments) {
    for (const comment of comments ?? []) {
        const m = /^\s*([+-])(M?)(\d+(?:\.\d+)?)\//.exec(comment);
        if (!m) continue;
        const sign = m[1] === '-' ? -1 : 1;
        if (m[2]) return sign * SCORE_CAP;
        return sign * Math.min(SCORE_CAP, Math.round(Number(m[3]) * 100));
    }
    return null;
}
let games = 0;
let positions = 0;
const out = [];
for (const file of files) {
    for (const game of parsePgn(readFileSync(file, 'utf8'))) {
        const result = RESULTS[game.headers.get('Result')];
        if (!result) continue;
        const start = startingPosition(game.headers);
        if (start.isErr) continue;
        const pos = start.value;
        let ply = 0;
        for (const node of game.moves.mainline()) {
            const move = parseSan(pos, node.san);
            if (!move) break;
            const mover = pos.turn;
            pos.play(move);
            ply++;
            if (ply < skip || pos.halfmoves > 80 || pos.isEnd()) continue;
            const score = moverScore(node.comments);
            const white = score === null ? '' : ` ${mover === 'white' ? score : -score}`;
            out.push(`${makeFen(pos.toSetup())} [${result}]${white}`);
            positions++;
            if (out.length >= 10000) {
                process.stdout.write(out.join('\n') + '\n');
                out.length = 0;
            }
        }
        games++;
    }
}
if (out.length) process.stdout.write(out.join('\n') + '\n');
console.error(`${games} games, ${positions} positions`);
