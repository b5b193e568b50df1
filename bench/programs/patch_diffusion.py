size = 60
heat = []
for r in range(size):
    heat.append([0.0 for c in range(size)])
heat[30][30] = 1000.0
for step in range(250):
    spread = []
    for r in range(size):
        row = []
        for c in range(size):
            around = heat[(r - 1) % size][c] + heat[(r + 1) % size][c] + heat[r][(c - 1) % size] + heat[r][(c + 1) % size]
            row.append(heat[r][c] * 0.5 + around * 0.125)
        spread.append(row)
    heat = spread
print(round(heat[30][30] * 1000000), round(heat[30][35] * 1000000))
