#!/usr/bin/env python3
"""Trains the network on training data (docs/training-data.md) and exports the quantised file
(docs/network-file.md).

    train.py --data FILE [FILE...] --out NETWORK.tnet [--epochs N] [--lambda L] [--scale S] ...

The loss is the squared difference between sigmoid(evaluation / scale) and the target
lambda * sigmoid(score / scale) + (1 - lambda) * result, the result as 1, 1/2 or 0 for the side
to move. After every step the weights are clipped to what their integer types can hold, so that
the exported network is the one trained. Needs Debian's python3-torch; torch runs on --threads
threads (3 by default).
"""

import argparse
import json
import os
import sys
import time

import numpy as np
import torch
from torch import nn
from torch.nn import functional as F

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import network_file as nf  # noqa: E402
import reference  # noqa: E402
import training_data as td  # noqa: E402

# The float values the integer types reach, at their scales: int16 accumulators whose rows of
# 32 pieces and bias cannot leave int16, int8 weights of the small layers at 64, int32 biases.
FEATURE_LIMIT = (32767 // 33) / nf.ACTIVATION_SCALE
WEIGHT_LOW, WEIGHT_HIGH = -128 / nf.WEIGHT_SCALE, 127 / nf.WEIGHT_SCALE
BIAS_LIMIT = nf.MAX_BIAS / (nf.ACTIVATION_SCALE * nf.WEIGHT_SCALE)


def _rounded(tensor, scale, tie=0.0):
    """The tensor on its integer type's steps, as the export rounds it; the gradient is the
    identity's."""
    return tensor + (torch.floor(tensor * scale + 0.5 + tie) / scale - tensor).detach()


# A small layer's sum is a whole number of 64ths of an activation step, and the engine's shift
# rounds an exact half up. A float sum can land a hair below the half, so the rounding leans
# up by half a 64th: past every float error, short of the next true value.
ACTIVATION_TIE = 0.5 / nf.WEIGHT_SCALE


def _activation(sums, rounding):
    """A small layer's clipped activation; with the engine's rounding when it is on."""
    if rounding:
        sums = _rounded(sums, nf.ACTIVATION_SCALE, ACTIVATION_TIE)
    return torch.clamp(sums, 0.0, 1.0)


class Network(nn.Module):
    def __init__(self):
        super().__init__()
        self.features = nn.EmbeddingBag(nf.FEATURES + 1, nf.ACCUMULATOR, mode="sum",
                                        padding_idx=td.NO_FEATURE)
        self.feature_bias = nn.Parameter(torch.zeros(nf.ACCUMULATOR))
        self.hidden1 = nn.Linear(2 * nf.ACCUMULATOR, nf.HIDDEN1)
        self.hidden2 = nn.Linear(nf.HIDDEN1, nf.HIDDEN2)
        self.output = nn.Linear(nf.HIDDEN2, 1)
        self.quantise = False
        with torch.no_grad():
            self.features.weight.normal_(0.0, 0.05)
            self.features.weight[td.NO_FEATURE].zero_()

    def forward(self, white, black, side):
        """The output (1.0 = the file's evaluation scale in centipawns), the side to move's
        view; side is 1 where Black is to move. With quantise set, every weight, bias and
        activation is first rounded to the step of its integer type, as the engine computes,
        while the gradient passes the rounding as if it were not there."""
        q = _rounded if self.quantise else (lambda tensor, scale: tensor)
        activation, weight = nf.ACTIVATION_SCALE, nf.WEIGHT_SCALE
        features = q(self.features.weight, activation)
        bias = q(self.feature_bias, activation)
        w = F.embedding_bag(white, features, mode="sum", padding_idx=td.NO_FEATURE) + bias
        b = F.embedding_bag(black, features, mode="sum", padding_idx=td.NO_FEATURE) + bias
        black_to_move = side.unsqueeze(1).bool()
        us = torch.where(black_to_move, b, w)
        them = torch.where(black_to_move, w, b)
        x = torch.clamp(torch.cat([us, them], dim=1), 0.0, 1.0)
        for layer in (self.hidden1, self.hidden2):
            sums = F.linear(x, q(layer.weight, weight), q(layer.bias, activation * weight))
            x = _activation(sums, self.quantise)
        out = self.output
        return F.linear(x, q(out.weight, weight), q(out.bias, activation * weight)).squeeze(1)

    def clip(self):
        with torch.no_grad():
            self.features.weight.clamp_(-FEATURE_LIMIT, FEATURE_LIMIT)
            self.features.weight[td.NO_FEATURE].zero_()
            self.feature_bias.clamp_(-FEATURE_LIMIT, FEATURE_LIMIT)
            for layer in (self.hidden1, self.hidden2, self.output):
                layer.weight.clamp_(WEIGHT_LOW, WEIGHT_HIGH)
                layer.bias.clamp_(-BIAS_LIMIT, BIAS_LIMIT)


def quantised(model: Network, evaluation_scale: int) -> nf.Network:
    def ints(tensor, scale, low, high):
        values = torch.clamp(torch.round(tensor.detach() * scale), low, high)
        return [int(v) for v in values.flatten().tolist()]

    activation, weight = nf.ACTIVATION_SCALE, nf.WEIGHT_SCALE
    net = nf.Network(evaluation_scale)
    net.parts["feature_weights"] = ints(model.features.weight[:nf.FEATURES], activation,
                                        -32767, 32767)
    net.parts["feature_biases"] = ints(model.feature_bias, activation, -32767, 32767)
    for name, layer in (("hidden1", model.hidden1), ("hidden2", model.hidden2),
                        ("output", model.output)):
        suffix = "bias" if name == "output" else "biases"
        net.parts[f"{name}_weights"] = ints(layer.weight, weight, -128, 127)
        biases = ints(layer.bias, activation * weight, -nf.MAX_BIAS, nf.MAX_BIAS)
        if name != "output":
            # The engine's shift rounds down; half a step more in the bias makes it round to
            # the nearest, as the float network computes.
            biases = [min(b + nf.WEIGHT_SCALE // 2, nf.MAX_BIAS) for b in biases]
        net.parts[f"{name}_{suffix}"] = biases
    return net


class Batches:
    def __init__(self, records, batch_size, rng, mirror=False):
        self.records, self.batch_size, self.rng, self.mirror = records, batch_size, rng, mirror

    def __iter__(self):
        order = self.rng.permutation(len(self.records))
        for start in range(0, len(order), self.batch_size):
            part = self.records[np.sort(order[start:start + self.batch_size])]
            flips = self.rng.random(len(part)) < 0.5 if self.mirror else None
            yield tensors(part, flips)


def tensors(records, flips=None):
    """The batch's inputs and targets; the records marked in flips are turned over left to
    right. The features do not see castling rights, the one thing the mirror would change,
    so a mirrored position is as good a lesson as the original."""
    white, black = td.features(records)
    if flips is not None:
        white, black = td.mirrored(white, flips), td.mirrored(black, flips)
    return (torch.from_numpy(white), torch.from_numpy(black),
            torch.from_numpy(records["side"].astype(np.int64)),
            torch.from_numpy(records["score"].astype(np.float32)),
            torch.from_numpy((records["result"].astype(np.float32) + 1) / 2))


def loss_of(model, batch, args):
    white, black, side, score, result = batch
    evaluation = model(white, black, side) * args.evaluation_scale
    target = args.lam * torch.sigmoid(score / args.scale) + (1 - args.lam) * result
    return torch.mean((torch.sigmoid(evaluation / args.scale) - target) ** 2)


def mean_loss(model, records, args):
    if len(records) == 0:
        return float("nan")
    with torch.no_grad():
        total = 0.0
        for start in range(0, len(records), args.batch_size):
            part = records[start:start + args.batch_size]
            total += float(loss_of(model, tensors(part), args)) * len(part)
    return total / len(records)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--data", nargs="+", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--epochs", type=int, default=10)
    parser.add_argument("--batch-size", type=int, default=16384)
    parser.add_argument("--lr", type=float, default=1e-3)
    parser.add_argument("--lr-decay", type=float, default=0.9, help="per epoch")
    parser.add_argument("--lambda", dest="lam", type=float, default=0.75,
                        help="weight of the search's score against the game's result")
    parser.add_argument("--scale", type=float, default=400.0,
                        help="centipawns of the sigmoid of scores and evaluations")
    parser.add_argument("--evaluation-scale", type=int, default=400,
                        help="centipawns of an output of 1.0, written into the file")
    parser.add_argument("--validation", type=float, default=0.05,
                        help="share of the positions held out: the last of the data, so "
                        "whole games the network never saw")
    parser.add_argument("--quantise-aware", action="store_true",
                        help="train through the integer network's rounding (best for the last "
                        "epochs, from a checkpoint)")
    parser.add_argument("--mirror", action="store_true",
                        help="turn half the positions of each batch over left to right")
    parser.add_argument("--threads", type=int, default=3)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--summary", help="a JSON file of the losses and times")
    parser.add_argument("--checkpoint", help="where to save the float network at the end")
    parser.add_argument("--initial", help="a checkpoint to start from (with --epochs 0: "
                        "only export it)")
    args = parser.parse_args()

    torch.set_num_threads(args.threads)
    torch.set_num_interop_threads(1)
    torch.manual_seed(args.seed)
    rng = np.random.default_rng(args.seed)
    started = time.time()
    records = td.load(args.data)
    if len(records) == 0:
        sys.exit("no positions in the data")
    # Positions of one game are close cousins, so a random sample held out would be scored
    # on games the network trained on; the data's tail is whole games apart from one.
    held = int(len(records) * args.validation)
    training, validation = records[:len(records) - held], records[len(records) - held:]
    print(f"{len(training)} positions to train on, {len(validation)} held out", flush=True)

    model = Network()
    if args.initial:
        model.load_state_dict(torch.load(args.initial))
    model.quantise = args.quantise_aware
    optimiser = torch.optim.Adam(model.parameters(), lr=args.lr)
    schedule = torch.optim.lr_scheduler.ExponentialLR(optimiser, gamma=args.lr_decay)
    losses = [dict(epoch=0, training=mean_loss(model, training, args),
                   validation=mean_loss(model, validation, args))]
    print(f"epoch 0: loss {losses[0]['training']:.6f}, held out {losses[0]['validation']:.6f}")
    for epoch in range(1, args.epochs + 1):
        for batch in Batches(training, args.batch_size, rng, args.mirror):
            optimiser.zero_grad()
            loss = loss_of(model, batch, args)
            loss.backward()
            optimiser.step()
            model.clip()
        schedule.step()
        losses.append(dict(epoch=epoch, training=mean_loss(model, training, args),
                           validation=mean_loss(model, validation, args)))
        print(f"epoch {epoch}: loss {losses[-1]['training']:.6f}, "
              f"held out {losses[-1]['validation']:.6f}, {time.time() - started:.1f} s",
              flush=True)

    if args.checkpoint:
        torch.save(model.state_dict(), args.checkpoint)
    net = quantised(model, args.evaluation_scale)
    nf.write(args.out, net)
    # The file read back as the engine reads it, and the quantisation's cost in centipawns
    # on a few positions: the integer reference against the float network.
    exported = nf.read(args.out)
    sample = records[:min(len(records), 32)]
    with torch.no_grad():
        floats = (model(*tensors(sample)[:3]) * args.evaluation_scale).tolist()
    ints = [reference.evaluate(exported, td.fen(td.decode(r.tobytes()))) for r in sample]
    error = float(np.mean(np.abs(np.array(floats) - np.array(ints))))
    print(f"wrote {args.out}; quantised against float: {error:.1f} cp mean difference on "
          f"{len(sample)} positions; {time.time() - started:.1f} s in all")
    if args.summary:
        with open(args.summary, "w") as f:
            json.dump(dict(positions=len(records), losses=losses, quantisation_cp=error,
                           seconds=time.time() - started), f, indent=1)


if __name__ == "__main__":
    main()
