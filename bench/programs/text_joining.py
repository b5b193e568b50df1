parts = []
for i in range(500000):
    parts.append(str(i))
text = ",".join(parts)
pieces = text.split(",")
print(len(text), len(pieces), pieces[123456])
